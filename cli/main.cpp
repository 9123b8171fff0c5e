// quintaro-solve: the same search as the window program, without a window.
#include <signal.h>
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
#include <string>
#include <thread>

#include "boardfile.h"
#include "notiling.h"
#include "picture.h"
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
    "                       'X' or a blank no square (at most 29 x 29);\n"
    "                       '-' reads it from standard input\n"
    "  --out FILE           write the solutions file, as the window program does;\n"
    "                       '-' writes it to standard output (the summary then\n"
    "                       goes to standard error)\n"
    "  --all-orientations   list every tiling, without reducing by the board's symmetry\n"
    "  --limit N            stop after N solutions\n"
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
    Clock::time_point started = Clock::now();

    void SolutionFound() override {
        ++SolutionCount;
        if (file) {
            WriteSolutionBlock(*file, SolutionCount);
            file->FlushEvery(FlushInterval);
        }
        if (kept) kept->Add();
        if (limit >= 0 && SolutionCount >= limit) StopRequested = true;
        NoteEndSignal();
    }

    void ProcessMessages() override {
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
            std::fprintf(stderr, "\r%lld tilings found, %lld placements, %.1f s, to be reported when all are found   ",
                         static_cast<long long>(CollectedTilings), static_cast<long long>(PlacementCount),
                         Seconds(now - started));
        else
            std::fprintf(stderr, "\r%d solutions, %lld placements, %.1f s, about %.0f%% done   ", SolutionCount,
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

int FindBoard(const std::string& arg) {
    if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos && arg.size() < 4) {
        const int index = std::stoi(arg);
        if (index <= LastPuzzel) return index;
    }
    for (int i = 0; i <= LastPuzzel; ++i)
        if (Puzzels[i].Name == arg) return i;
    Fail("unknown board '" + arg + "' (quintaro-solve --list shows the catalogue)");
}

void LoadBoardFile(const std::string& path) {
    EditGrid drawing;
    std::string error;
    if (!ReadBoardFile(path, drawing, error)) Fail(error);
    CropDrawing(drawing, MaxBoardSide);
}

// `text` as a whole number from `low` to `high`; otherwise ends with `complaint`.
int64_t WholeNumber(const std::string& text, int64_t low, int64_t high, const std::string& complaint) {
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno || n < low || n > high) Fail(complaint);
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    InitPieces();

    std::string boardArg, boardFile, outFile, pictureFile;
    int pictureColumns = 0;
    bool list = false, allOrientations = false, quiet = false, exactSteps = false;
    int64_t limit = -1;
    int jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));

    bool optionsEnded = false, haveBoard = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Fail(a + " needs a value" + SeeHelp);
            return argv[++i];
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
            return 0;
        } else if (a == "--version") {
            std::cout << "quintaro-solve " QUINTARO_VERSION "\n";
            return 0;
        } else if (a == "--board-file")
            boardFile = value();
        else if (a == "--out")
            outFile = value();
        else if (a == "--picture")
            pictureFile = value();
        else if (a == "--picture-columns")
            pictureColumns = static_cast<int>(
                WholeNumber(value(), 1, 1000, "--picture-columns needs a whole number from 1 to 1000"));
        else if (a == "--all-orientations")
            allOrientations = true;
        else if (a == "--quiet")
            quiet = true;
        else if (a == "--exact-steps")
            exactSteps = true;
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
        return 0;
    }
    if (haveBoard == !boardFile.empty()) Fail("give one board: a catalogue index or name, or --board-file FILE");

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
        void ShowMessage(const std::string&) override {}
    } view;
    SetEngineView(&view);
    AnalyseSymmetry();
    const int freeSquares = CountFreeSquares();
    // Read off the board before the search puts pieces on it.
    const std::string noTiling = NoTilingReason();
    SetEngineView(nullptr);
    if (allOrientations) {
        SetDefaultOrientationsOfPiece10();
        OrientationCount[10] = 8;
    }

    // A sheet that cannot be written is found out before the solutions file
    // is truncated and before the search.
    if (!pictureFile.empty()) {
        std::string error;
        if (!CheckSheetPath(pictureFile, error)) Fail(error);
    }

    TextFile file;
    CliHost host;
    host.limit = limit;
    host.progress = !quiet && isatty(STDERR_FILENO);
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
    CatchEndSignals();
    SearchPlan plan;
    try {
        plan = Solve(host, exactSteps ? SearchMode::ExactSteps : SearchMode::Pruned, jobs);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    const double elapsed = Seconds(Clock::now() - started);
    const int signal = EndSignal;
    const int status = signal ? 128 + signal : 0;
    // Like the solutions file, the sheet holds what was found, stopped or not.
    if (!pictureFile.empty()) {
        std::string error;
        if (!WriteSheet(pictureFile, kept, pictureColumns, error)) Fail(error);
    }

    if (quiet) {
        std::fprintf(summary, "%d\n", SolutionCount);
        if (signal) std::fprintf(stderr, "quintaro-solve: interrupted by %s\n", SignalName(signal));
        return status;
    }
    std::fprintf(summary, "Board:      %s (%d x %d, %d free squares)\n", boardName.c_str(), BoardWidth, BoardHeight,
                 freeSquares);
    std::fprintf(summary, "Symmetry:   %s\n",
                 allOrientations     ? "not used (--all-orientations)"
                 : view.text.empty() ? "(none of the classes fits)"
                                     : view.text.c_str());
    if (signal)
        std::fprintf(summary, "Solutions:  %d so far, interrupted by %s\n", SolutionCount, SignalName(signal));
    else
        std::fprintf(summary, "Solutions:  %d\n", SolutionCount);
    // Only a search that ran to its end can tell why it found nothing.
    if (!signal && SolutionCount == 0) std::fprintf(summary, "No tiling:  %s\n", noTiling.c_str());
    // A board searched laid down another way, by classes or by the cross, has
    // its tilings reported in the order of the search on the board itself,
    // each once that order is settled: stopped early, some may not be settled
    // yet.
    if (signal && WithheldTilings > 0)
        std::fprintf(summary,
                     "            (%lld more found but not written: this board was searched from another\n"
                     "            side, by classes or with the X placed first, its tilings are written\n"
                     "            in the usual order, and their place was not settled yet)\n",
                     static_cast<long long>(WithheldTilings));
    std::fprintf(summary, "Search:     %s\n", DescribePlan(plan).c_str());
    std::fprintf(summary, "Placements: %lld\n", static_cast<long long>(PlacementCount));
    std::fprintf(summary, "Time:       %.3f s\n", elapsed);
    return status;
}
