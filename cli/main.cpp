// quintaro-solve: the same search as the window program, without a window.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "boardfile.h"
#include "solutionfile.h"
#include "solver.h"
#include "stukjes.h"

namespace {

constexpr int ExitBadInput = 2;

const char* Usage =
    "usage: quintaro-solve --list\n"
    "       quintaro-solve [options] BOARD\n"
    "       quintaro-solve [options] --board-file FILE\n"
    "\n"
    "BOARD is a catalogue index (0 to 18) or an exact catalogue name.\n"
    "\n"
    "options:\n"
    "  --board-file FILE    solve a drawn board: one line per row, '.' a square,\n"
    "                       'X' or a blank no square (at most 29 x 29)\n"
    "  --out FILE           write the solutions file, as the window program does\n"
    "  --all-orientations   list every tiling, without reducing by the board's symmetry\n"
    "  --limit N            stop after N solutions\n"
    "  --exact-steps        take every step of the plain search, without pruning\n"
    "                       (same solutions; for comparing placement counts)\n"
    "  --quiet              print only the number of solutions\n"
    "  --list               list the catalogue\n"
    "  --help               show this text\n";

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

class CliHost : public SolveHost {
public:
    TextFile* file = nullptr;
    int64_t limit = -1;
    bool progress = false;
    Clock::time_point started = Clock::now();

    void SolutionFound() override {
        ++SolutionCount;
        if (file) WriteSolutionBlock(*file, SolutionCount);
        if (limit >= 0 && SolutionCount >= limit) StopRequested = true;
    }

    void ProcessMessages() override {
        if (!progress) return;
        const auto now = Clock::now();
        if (now - lastShown_ < std::chrono::milliseconds(200)) return;
        lastShown_ = now;
        std::fprintf(stderr, "\r%d solutions, %lld placements, %.1f s, about %.0f%% done   ", SolutionCount,
                     static_cast<long long>(PlacementCount), Seconds(now - started), 100 * EstimateDone(3));
        std::fflush(stderr);
        shown_ = true;
    }

    void CloseSolutionFile() override {
        if (shown_) std::fprintf(stderr, "\r%70s\r", "");
        if (file) file->Close();
    }

private:
    Clock::time_point lastShown_{};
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
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) Fail("cannot read board file '" + path + "': it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read board file '" + path + "': " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) Fail("cannot read board file '" + path + "': " + std::strerror(errno));
    EditGrid drawing;
    std::string error;
    if (!ParseBoardText(text.str(), drawing, error)) Fail(path + ": " + error);
    CropDrawing(drawing, MaxBoardSide);
}

}  // namespace

int main(int argc, char** argv) {
    InitPieces();

    std::string boardArg, boardFile, outFile;
    bool list = false, allOrientations = false, quiet = false, exactSteps = false;
    int64_t limit = -1;

    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Fail(a + " needs a value");
            return argv[++i];
        };
        if (a == "--list")
            list = true;
        else if (a == "--help" || a == "-h") {
            std::cout << Usage;
            return 0;
        } else if (a == "--board-file")
            boardFile = value();
        else if (a == "--out")
            outFile = value();
        else if (a == "--all-orientations")
            allOrientations = true;
        else if (a == "--quiet")
            quiet = true;
        else if (a == "--exact-steps")
            exactSteps = true;
        else if (a == "--limit") {
            const std::string v = value();
            char* end = nullptr;
            errno = 0;
            const long long n = std::strtoll(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || errno || n < 1) Fail("--limit needs a whole number of 1 or more");
            limit = n;
        } else if (a.size() > 1 && a[0] == '-' && a.find_first_not_of("0123456789", 1) != std::string::npos)
            Fail("unknown option '" + a + "'\n" + Usage);
        else if (boardArg.empty())
            boardArg = a;
        else
            Fail("more than one board given");
    }

    if (list) {
        for (int i = 0; i <= LastPuzzel; ++i) {
            LoadPuzzel(Puzzels[i]);
            std::printf("%2d  %-22s %2d x %-2d  %3d free\n", i, Puzzels[i].Name.c_str(), BoardWidth, BoardHeight,
                        CountFreeSquares());
        }
        return 0;
    }
    if (boardArg.empty() == boardFile.empty()) Fail("give one board: a catalogue index or name, or --board-file FILE");

    std::string boardName;
    if (!boardFile.empty()) {
        LoadBoardFile(boardFile);
        boardName = boardFile;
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
    SetEngineView(nullptr);
    if (allOrientations) {
        SetDefaultOrientationsOfPiece10();
        OrientationCount[10] = 8;
    }

    TextFile file;
    CliHost host;
    host.limit = limit;
    host.progress = !quiet && isatty(STDERR_FILENO);
    if (!outFile.empty()) {
        std::string reason;
        if (!file.Rewrite(outFile, reason)) Fail("cannot create '" + outFile + "': " + reason);
        host.file = &file;
    }

    const auto started = Clock::now();
    host.started = started;
    try {
        Solve(host, exactSteps ? SearchMode::ExactSteps : SearchMode::Pruned);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    const double elapsed = Seconds(Clock::now() - started);

    if (quiet) {
        std::printf("%d\n", SolutionCount);
        return 0;
    }
    std::printf("Board:      %s (%d x %d, %d free squares)\n", boardName.c_str(), BoardWidth, BoardHeight, freeSquares);
    std::printf("Symmetry:   %s\n", allOrientations     ? "not used (--all-orientations)"
                                    : view.text.empty() ? "(none of the classes fits)"
                                                        : view.text.c_str());
    std::printf("Solutions:  %d\n", SolutionCount);
    std::printf("Placements: %lld\n", static_cast<long long>(PlacementCount));
    std::printf("Time:       %.3f s\n", elapsed);
    return 0;
}
