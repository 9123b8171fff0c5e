// quintaro-solve: the same search as the window program, without a window.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "boardfile.h"
#include "completions.h"
#include "notiling.h"
#include "picture.h"
#include "safefile.h"
#include "solutionfile.h"
#include "solutionlist.h"
#include "solver.h"
#include "stukjes.h"

namespace {

constexpr int ExitBadInput = 2;

const char* Usage =
    "usage: quintaro-solve --list\n"
    "       quintaro-solve [options] [--] BOARD\n"
    "       quintaro-solve [options] --board-file FILE\n"
    "\n"
    "BOARD is a catalogue index (0 to 18) or an exact catalogue name.\n"
    "\n"
    "options:\n"
    "  --board-file FILE    solve a drawn board: one line per row, '.' a square,\n"
    "                       'X' or a blank no square (at most 29 x 29), 'b' to\n"
    "                       'm' a piece already in place (then every completion\n"
    "                       is listed); '-' reads it from standard input\n"
    "  --out FILE           write the solutions file, as the window program does;\n"
    "                       '-' writes it to standard output (the summary then\n"
    "                       goes to standard error)\n"
    "  --all-orientations   list every tiling, without reducing by the board's symmetry\n"
    "  --limit N            stop after N solutions\n"
    "  --count              print only the number of solutions, found the quickest\n"
    "                       way in all threads; no file\n"
    "  --first              find one solution, any one, as quickly as possible\n"
    "                       (--limit 1 finds the first in the search's order)\n"
    "  --jobs N             search in N threads (default: one per core), with\n"
    "                       the same solutions in the same order as in one\n"
    "  --exact-steps        take every step of the plain search, without pruning\n"
    "                       (same solutions; for comparing placement counts)\n"
    "  --picture FILE       draw the solutions found on one sheet of small numbered\n"
    "                       pictures; FILE ends in .pdf (A4 pages), .svg or .png\n"
    "  --picture-columns N  pictures across the sheet (default: about 60 squares\n"
    "                       across a PDF page; SVG and PNG about square)\n"
    "  --quiet              print only the number of solutions\n"
    "  --list               list the catalogue\n"
    "  --version            show the version\n"
    "  --help               show this text\n"
    "  --                   end of the options: what follows is the board\n"
    "\n"
    "Ctrl-C (SIGINT), SIGTERM or SIGHUP stop the search; the solutions found so\n"
    "far are written, and the exit status is 128 plus the signal's number.\n";

// Names the command line's mistakes the same way each time.
constexpr const char* SeeHelp = " (quintaro-solve --help lists the options)";

[[noreturn]] void Fail(const std::string& message) {
    std::cerr << "quintaro-solve: " << message << "\n";
    std::exit(ExitBadInput);
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Share of the search done, estimated from the choices at the first levels of
// the search tree: each level splits its parent's share among the piece
// orientations that could be tried there.
double EstimateDone(int32_t depthLimit) {
    int32_t total = 0;
    for (int p = 1; p <= PieceCount; ++p) total += OrientationCount[p];
    if (total <= 0) return 0;
    double done = 0, share = 1;
    for (int d = 1; d <= depthLimit; ++d) {
        if (PieceStack[d] < 1 || PieceStack[d] > PieceCount || !PieceUsed[PieceStack[d]]) break;
        int32_t index = OrientationStack[d] - 1;
        for (int p = 1; p < PieceStack[d]; ++p) index += OrientationCount[p];
        done += share * index / total;
        share /= total;
    }
    return done;
}

/*
 * SIGINT, SIGTERM and SIGHUP end the search the way the window's Stop button
 * does: the handler only notes the signal, and the host sets StopRequested
 * the next time the search calls it, so the search leaves through its
 * clean-up and the solutions file is closed with every complete block. The
 * handler is installed for one signal only: a second one (the search stuck
 * writing to a full pipe) ends the program at once, as it would have before.
 */
volatile std::sig_atomic_t EndSignal = 0;

extern "C" void NoteEndSignal(int signal) { EndSignal = signal; }

constexpr int EndSignals[] = {SIGINT, SIGTERM, SIGHUP};

void CatchEndSignals() {
    struct sigaction action {};
    action.sa_handler = NoteEndSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : EndSignals) sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : EndSignals) sigaction(signal, &action, nullptr);
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

// Complete blocks reach the disk at least this often while solutions come;
// between flushes they wait in the file's buffer.
constexpr std::chrono::milliseconds FlushInterval{1000};

class CliHost : public SolveHost {
public:
    TextFile* file = nullptr;
    SolutionList* kept = nullptr;  // the solutions for the picture, if one is asked for
    int64_t limit = -1;
    bool progress = false;
    bool keepFirst = false;  // keep the rows of the first tiling, to show it
    std::vector<std::string> firstTiling;
    Clock::time_point started = Clock::now();

    void ReportTiling() override {
        ++SolutionCount;
        if (file) {
            WriteSolutionBlock(*file, SolutionCount);
            file->FlushEvery(FlushInterval);
        }
        if (kept) kept->Add();
        if (keepFirst && firstTiling.empty())
            for (int32_t r = 0; r < BoardHeight; ++r) firstTiling.push_back(BoardRowText(r));
        if (limit >= 0 && SolutionCount >= limit) StopRequested = true;
        NoteEndSignal();
    }

    void LetEventsThrough() override {
        NoteEndSignal();
        if (file) file->FlushEvery(FlushInterval);
        if (!progress) return;
        const auto now = Clock::now();
        if (now - lastShown_ < std::chrono::milliseconds(200)) return;
        lastShown_ = now;
        // A board searched laid down another way (wide, or much cheaper from
        // another side), by classes or by the cross has its tilings all found
        // first, then reported: while they are found the stacks say nothing
        // of the share done.
        if (CollectingTilings)
            std::fprintf(stderr, "\r%lld %s found, %lld placements, %.1f s, to be reported when all are found   ",
                         static_cast<long long>(CollectedTilings), CollectedTilings == 1 ? "tiling" : "tilings",
                         static_cast<long long>(PlacementCount),
                         Seconds(now - started));
        else
            std::fprintf(stderr, "\r%d %s, %lld placements, %.1f s, about %.0f%% done   ", SolutionCount,
                         SolutionCount == 1 ? "solution" : "solutions",
                         static_cast<long long>(PlacementCount), Seconds(now - started), 100 * EstimateDone(3));
        std::fflush(stderr);
        shown_ = true;
    }

    // The solutions go to a file or a count, read once the search is over.
    bool WatchesSolutions() const override { return false; }

    // Once only: a board searched another way and stopped while its tilings are collected still
    // reports those whose place is settled, and a Stop then would end that.
    void NoteEndSignal() {
        if (EndSignal && !stopped_) stopped_ = StopRequested = true;
    }

    void CloseSolutionFile() override {
        if (shown_) std::fprintf(stderr, "\r%100s\r", "");
        if (file) file->Close();
    }

private:
    Clock::time_point lastShown_{};
    bool stopped_ = false;
    bool shown_ = false;
};

// Draws the sheet of the solutions found. A signal stops the drawing as it
// stops the search, and leaves the old file as it was: it is caught again
// here, since one that stopped the search has been used up. A sheet that
// takes longer than a second shows its progress on a terminal. Returns the
// signal that stopped it, or 0; a failure ends the program.
int DrawSheet(const std::string& path, const SolutionList& solutions, int columns, const std::string& title,
              bool progress) {
    EndSignal = 0;
    CatchEndSignals();
    const auto started = Clock::now();
    Clock::time_point lastShown{};
    bool shown = false;
    const SheetProgress step = [&](int drawn, int total) {
        if (EndSignal) return false;
        if (!progress || (drawn & 15) != 0) return true;
        const auto now = Clock::now();
        if (now - started < std::chrono::seconds(1) || now - lastShown < std::chrono::milliseconds(200)) return true;
        lastShown = now;
        std::fprintf(stderr, "\rdrawing the sheet: %d of %d pictures, %.1f s   ", drawn, total, Seconds(now - started));
        std::fflush(stderr);
        shown = true;
        return true;
    };
    std::string error;
    const SheetOutcome outcome = WriteSheet(path, solutions, columns, title, step, error);
    if (shown) std::fprintf(stderr, "\r%100s\r", "");
    if (outcome == SheetOutcome::Failed) Fail(error);
    return outcome == SheetOutcome::Stopped ? (EndSignal ? EndSignal : SIGINT) : 0;
}

// Output that never reached standard output (a full disk, a closed pipe or
// descriptor) is a failure, reported in one line as other tools do. Returns
// the exit status.
int Finish(int status) {
    errno = 0;
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
    if (!failed) return status;
    const int err = errno ? errno : EIO;
    std::fprintf(stderr, "quintaro-solve: cannot write to standard output: %s\n", std::strerror(err));
    return status ? status : ExitBadInput;
}

// A closed standard input, output or error would be taken by the next file
// opened, and the summary written into it: each is held by a descriptor on
// which reading or writing fails instead.
void HoldClosedStandardFiles() {
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int held = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
            if (held >= 0 && held != fd) {
                ::dup2(held, fd);
                ::close(held);
            }
        }
}

// A catalogue index: digits only, leading zeros allowed ("007" and "0018"
// alike), or -1.
int CatalogueIndex(const std::string& arg) {
    if (arg.empty() || arg.find_first_not_of("0123456789") != std::string::npos) return -1;
    const size_t first = std::min(arg.find_first_not_of('0'), arg.size() - 1);
    if (arg.size() - first > 3) return -1;
    const int index = std::stoi(arg.substr(first));
    return index <= LastPuzzel ? index : -1;
}

int FindBoard(const std::string& arg) {
    if (const int index = CatalogueIndex(arg); index >= 0) return index;
    for (int i = 0; i <= LastPuzzel; ++i)
        if (Puzzels[i].Name == arg) return i;
    Fail("unknown board '" + arg + "' (quintaro-solve --list shows the catalogue)");
}

void LoadBoardFile(const std::string& path) {
    // A named pipe is read only once something writes to it, which may be
    // never; standard input, which may be one, is said to be waited for.
    struct stat info {};
    if (path != "-" && ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode))
        Fail("--board-file '" + path + "': it is a pipe; give a file, or '-' to read standard input");
    if (path == "-") {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, 1000) == 0)
            std::fprintf(stderr, "quintaro-solve: waiting for the board on standard input\n");
    }
    EditGrid drawing;
    std::string error;
    if (!ReadBoardFile(path, drawing, error)) Fail(error);
    CropDrawing(drawing, MaxBoardSide);
}

// `text` as a whole number from `low` to `high`; otherwise ends with `complaint`.
int64_t WholeNumber(const std::string& text, int64_t low, int64_t high, const std::string& complaint) {
    // Digits only: no sign, no blanks, which the system's reading would pass.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) Fail(complaint);
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno || n < low || n > high) Fail(complaint);
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any file is touched: a signal from here on stops the search
    // through its clean-up, with the summary, instead of ending the program
    // with a solutions file opened and cut but not written.
    CatchEndSignals();
    // A reader that has gone (a pipe closed early, `| head`) makes a write
    // fail with EPIPE, which is reported in one line like any failed write,
    // instead of ending the program without a word.
    std::signal(SIGPIPE, SIG_IGN);
    HoldClosedStandardFiles();
    InitPieces();

    std::string boardArg, boardFile, outFile, pictureFile;
    int pictureColumns = 0;
    bool list = false, allOrientations = false, quiet = false, exactSteps = false, count = false, first = false;
    int64_t limit = -1;
    int jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));

    bool optionsEnded = false, haveBoard = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Fail(a + " needs a value" + SeeHelp);
            return argv[++i];
        };
        auto fileName = [&]() -> std::string {
            std::string name = value();
            if (name.empty()) Fail(a + " '': the file name is empty");
            return name;
        };
        // A lone "-" and negative numbers are boards (unknown ones), not options.
        const bool option =
            !optionsEnded && a.size() > 1 && a[0] == '-' && a.find_first_not_of("0123456789", 1) != std::string::npos;
        if (!option) {
            if (haveBoard) Fail("more than one board given");
            haveBoard = true;
            boardArg = a;
        } else if (a == "--")
            optionsEnded = true;
        else if (a == "--list")
            list = true;
        else if (a == "--help" || a == "-h") {
            std::cout << Usage;
            return Finish(0);
        } else if (a == "--version") {
            std::cout << "quintaro-solve " QUINTARO_VERSION "\n";
            return Finish(0);
        } else if (a == "--board-file")
            boardFile = fileName();
        else if (a == "--out")
            outFile = fileName();
        else if (a == "--picture")
            pictureFile = fileName();
        else if (a == "--picture-columns")
            pictureColumns = static_cast<int>(
                WholeNumber(value(), 1, 1000, "--picture-columns needs a whole number from 1 to 1000"));
        else if (a == "--all-orientations")
            allOrientations = true;
        else if (a == "--quiet")
            quiet = true;
        else if (a == "--exact-steps")
            exactSteps = true;
        else if (a == "--count")
            count = true;
        else if (a == "--first")
            first = true;
        else if (a == "--limit")
            limit = WholeNumber(value(), 1, INT64_MAX, "--limit needs a whole number of 1 or more");
        else if (a == "--jobs")
            jobs = static_cast<int>(WholeNumber(value(), 1, 256, "--jobs needs a whole number from 1 to 256"));
        else
            Fail("unknown option '" + a + "'" + SeeHelp);
    }

    if (list) {
        for (int i = 0; i <= LastPuzzel; ++i) {
            LoadPuzzel(Puzzels[i]);
            std::printf("%2d  %-22s %2d x %-2d  %3d free\n", i, Puzzels[i].Name.c_str(), BoardWidth, BoardHeight,
                        CountFreeSquares());
        }
        return Finish(0);
    }
    if (haveBoard == !boardFile.empty()) Fail("give one board: a catalogue index or name, or --board-file FILE");
    // --count and --first choose their own way of searching; what would
    // change it, or ask for solutions --count does not keep, is refused.
    if (count || first) {
        const char* what = count ? "--count" : "--first";
        if (count && first) Fail("--count and --first ask different questions: give one of them");
        if (exactSteps) Fail(std::string(what) + " takes the quickest way, not --exact-steps");
        if (limit >= 0) Fail(std::string(what) + " cannot be used with --limit");
        if (count && !outFile.empty()) Fail("--count writes no solutions file: leave out --out");
        if (count && !pictureFile.empty()) Fail("--count draws no pictures: leave out --picture");
    }

    std::string boardName;
    if (!boardFile.empty()) {
        LoadBoardFile(boardFile);
        boardName = boardFile == "-" ? "standard input" : boardFile;
    } else {
        const int index = FindBoard(boardArg);
        LoadPuzzel(Puzzels[index]);
        boardName = Puzzels[index].Name;
    }

    class SymmetryText : public EngineView {
    public:
        std::string text;
        void SetCaption(const std::string&) override {}
        void SetSymmetryText(const std::string& t) override { text = t; }
        void Announce(const std::string&) override {}
    } view;
    SetEngineView(&view);
    AnalyseSymmetry();
    // Pieces in place: their squares are not free, and the completions are
    // listed, every one.
    const int piecesInPlace = CountPiecesInPlace();
    int freeSquares = CountFreeSquares();
    for (const int8_t p : PiecesInPlace)
        if (p > 0) --freeSquares;
    // Read off the board before the search puts pieces on it.
    const std::string noTiling = piecesInPlace > 0 ? CompletionNoTilingReason() : NoTilingReason();
    SetEngineView(nullptr);
    if (allOrientations) {
        SetDefaultOrientationsOfPiece10();
        OrientationCount[10] = 8;
    }

    // A sheet that cannot be written is found out before the solutions file
    // is truncated and before the search. The two are different files: the
    // sheet would replace the solutions file, or the other way round.
    if (!pictureFile.empty() && !outFile.empty() && outFile != "-" && SameTarget(outFile, pictureFile))
        Fail("--out and --picture name the same file '" + pictureFile + "': give each its own");
    // Nor is either the board file the board came from, which it would replace.
    if (!boardFile.empty() && boardFile != "-")
        for (const auto& [option, name] : {std::pair{"--out", &outFile}, std::pair{"--picture", &pictureFile}})
            if (!name->empty() && *name != "-" && SameTarget(boardFile, *name))
                Fail(std::string(option) + " names the board file '" + *name + "': give another file");
    if (!pictureFile.empty()) {
        std::string error;
        if (!CheckSheetPath(pictureFile, error)) Fail(error);
    }

    TextFile file;
    CliHost host;
    host.limit = limit;
    host.progress = !quiet && !count && isatty(STDERR_FILENO);
    host.keepFirst = first;
    // With the solutions on standard output, the summary keeps out of their way.
    std::FILE* summary = stdout;
    if (outFile == "-") {
        file.UseStandardOutput();
        host.file = &file;
        summary = stderr;
    } else if (!outFile.empty()) {
        std::string reason;
        if (!file.Rewrite(outFile, reason)) Fail("cannot create '" + outFile + "': " + reason);
        host.file = &file;
    }
    SolutionList kept;
    if (!pictureFile.empty()) {
        kept.Reset();
        host.kept = &kept;
    }

    const auto started = Clock::now();
    host.started = started;
    SearchPlan plan;
    try {
        // A board the reasons rule out has nothing to search, in any mode.
        const SearchMode mode = exactSteps ? SearchMode::ExactSteps : SearchMode::Pruned;
        if (noTiling != SearchFoundNoTiling) {
            SolutionCount = 0;
            PlacementCount = 0;
            plan.Mode = mode;
            plan.Walk = SearchWalk::None;
            host.CloseSolutionFile();
        } else if (first) {
            plan = SolveFirstCompletion(host, jobs);
        } else if (count && piecesInPlace > 0) {
            SolveCompletionCount(host, jobs);
        } else if (piecesInPlace > 0) {
            plan = SolveCompletions(host, mode, jobs);
        } else {
            plan = Solve(host, mode, jobs);
        }
    } catch (const std::bad_alloc&) {
        Fail("out of memory: the solutions kept for the sheet or the search's own tables did not fit");
    } catch (const InOutError& e) {
        // Standard output in the same words wherever its failure shows.
        if (outFile == "-") Fail("cannot write to standard output: " + e.Reason());
        Fail(e.what());
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    const double elapsed = Seconds(Clock::now() - started);
    const int searchSignal = EndSignal;
    // Like the solutions file, the sheet holds what was found, stopped or not.
    int sheetSignal = 0;
    if (!pictureFile.empty()) sheetSignal = DrawSheet(pictureFile, kept, pictureColumns, boardName, host.progress);
    const int signal = sheetSignal ? sheetSignal : searchSignal;
    const int status = signal ? 128 + signal : 0;
    if (sheetSignal)
        std::fprintf(stderr, "quintaro-solve: the sheet was interrupted by %s: '%s' is as it was\n",
                     SignalName(sheetSignal), pictureFile.c_str());

    if (quiet || count) {
        std::fprintf(summary, "%d\n", SolutionCount);
        if (searchSignal) std::fprintf(stderr, "quintaro-solve: interrupted by %s\n", SignalName(searchSignal));
        return Finish(status);
    }
    const char* squares = freeSquares == 1 ? "square" : "squares";
    if (piecesInPlace > 0)
        std::fprintf(summary, "Board:      %s (%d x %d, %d free %s, %d %s in place)\n", boardName.c_str(), BoardWidth,
                     BoardHeight, freeSquares, squares, piecesInPlace, piecesInPlace == 1 ? "piece" : "pieces");
    else
        std::fprintf(summary, "Board:      %s (%d x %d, %d free %s)\n", boardName.c_str(), BoardWidth, BoardHeight,
                     freeSquares, squares);
    std::fprintf(summary, "Symmetry:   %s\n",
                 piecesInPlace > 0   ? EveryCompletionListed
                 : allOrientations   ? "not used (--all-orientations)"
                 : view.text.empty() ? "(none of the classes fits)"
                                     : view.text.c_str());
    if (searchSignal)
        std::fprintf(summary, "Solutions:  %d so far, interrupted by %s\n", SolutionCount, SignalName(searchSignal));
    else
        std::fprintf(summary, "Solutions:  %d\n", SolutionCount);
    // Only a search that ran to its end can tell why it found nothing.
    if (!searchSignal && SolutionCount == 0) std::fprintf(summary, "No tiling:  %s\n", noTiling.c_str());
    // A board searched laid down another way, by classes or by the cross, has
    // its tilings reported in the order of the search on the board itself,
    // each once that order is settled: stopped early, some may not be settled
    // yet.
    if (searchSignal && WithheldTilings > 0)
        std::fprintf(summary,
                     "            (%lld more found but not written: this board was searched from another\n"
                     "            side, by classes or with the X placed first, its tilings are written\n"
                     "            in the usual order, and their place was not settled yet)\n",
                     static_cast<long long>(WithheldTilings));
    // A hint: the tiling found, unless it went to a file.
    if (first && SolutionCount > 0 && !host.file) {
        const char* label = "Tiling:     ";
        for (const std::string& row : host.firstTiling) {
            std::fprintf(summary, "%s%s\n", label, row.c_str());
            label = "            ";
        }
    }
    std::fprintf(summary, "Search:     %s\n", DescribePlan(plan).c_str());
    std::fprintf(summary, "Placements: %lld\n", static_cast<long long>(PlacementCount));
    std::fprintf(summary, "Time:       %.3f s\n", elapsed);
    if (sheetSignal) std::fprintf(summary, "Sheet:      not written, interrupted by %s\n", SignalName(sheetSignal));
    return Finish(status);
}
