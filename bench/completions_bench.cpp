// completions-bench: the quick questions of quintaro-solve, side by side in
// one run with the searches they stand beside, as the solver makes them:
//
//   count     --count --all-orientations: the number only, in --jobs threads,
//             against the full --all-orientations search writing its
//             solutions file (to a scratch file), on every catalogue board;
//   pieces    --count on the 6 x 10 rectangle with 1 to 6 pieces in place,
//             taken from its tilings (SolveCompletionCount, as the solver
//             counts them), against --count on the empty board (reduced
//             by its symmetry, as the solver counts it, and unreduced);
//   first     --first against --limit 1 (in --jobs threads, as the solver
//             runs it), on every catalogue board and the drawn boards of the
//             boards folder.
//
// Times are medians over --runs runs (default 5); the two sides of a row run
// one after the other, run by run, so a busy machine slows them alike.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "boardfile.h"
#include "completions.h"
#include "questions.h"
#include "solutionfile.h"
#include "solver.h"
#include "stukjes.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// As the solver's host: counts, writes the file if given one, stops at the
// limit; it only keeps the solutions, so the search may take its cheapest
// order.
class BenchHost : public SolveHost {
public:
    TextFile* file = nullptr;
    int64_t limit = -1;
    void ReportTiling() override {
        ++SolutionCount;
        if (file) WriteSolutionBlock(*file, SolutionCount);
        if (limit >= 0 && SolutionCount >= limit) StopRequested = true;
    }
    bool WatchesSolutions() const override { return false; }
};

// A board as the solver loads it: a catalogue entry or a board file.
struct Board {
    std::string name;
    int catalogue = -1;
    std::string text;  // board-file text, for the others
};

void Load(const Board& b, bool allOrientations) {
    if (b.catalogue >= 0) {
        LoadPuzzel(Puzzels[b.catalogue]);
    } else {
        EditGrid drawing;
        std::string error;
        if (!ParseBoardText(b.text, drawing, error)) {
            std::fprintf(stderr, "completions-bench: %s: %s\n", b.name.c_str(), error.c_str());
            std::exit(2);
        }
        CropDrawing(drawing, MaxBoardSide);
    }
    AnalyseSymmetry();
    if (allOrientations) {
        SetDefaultOrientationsOfPiece10();
        OrientationCount[10] = 8;
    }
}

// Each side's median time and what it found.
struct Side {
    std::vector<double> times;
    int64_t solutions = 0;
};

// Runs the two sides of a row `runs` times, alternately; each side loads its
// board first (not timed).
void Compare(int runs, Side& a, const std::function<void()>& loadA, const std::function<void()>& solveA, Side& b,
             const std::function<void()>& loadB, const std::function<void()>& solveB) {
    for (int run = 0; run < runs; ++run)
        for (auto [side, load, solve] : {std::tuple{&a, &loadA, &solveA}, std::tuple{&b, &loadB, &solveB}}) {
            (*load)();
            const auto started = Clock::now();
            (*solve)();
            side->times.push_back(std::chrono::duration<double>(Clock::now() - started).count());
            side->solutions = SolutionCount;
        }
}

void Row(const std::string& name, const Side& a, const Side& b) {
    const double ta = Median(a.times), tb = Median(b.times);
    std::printf("%-34s %9.5f %9lld   %9.5f %9lld   %6.3f\n", name.c_str(), ta, static_cast<long long>(a.solutions), tb,
                static_cast<long long>(b.solutions), tb > 0 ? ta / tb : 0.0);
}

const char* Usage =
    "usage: completions-bench [--runs N] [--jobs N] [--part count|pieces|first]...\n"
    "  --runs N   runs per row; the table shows medians (default 5)\n"
    "  --jobs N   threads of --count and --limit 1 (default: one per core)\n"
    "  --part P   only these parts\n";

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::string> parts;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--jobs" && i + 1 < argc)
            jobs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--part" && i + 1 < argc)
            parts.push_back(argv[++i]);
        else {
            std::fputs(Usage, stderr);
            return a == "--help" ? 0 : 2;
        }
    }
    auto part = [&](const char* p) { return parts.empty() || std::find(parts.begin(), parts.end(), p) != parts.end(); };

    InitPieces();
    std::vector<Board> catalogue;
    for (int i = 1; i <= LastPuzzel; ++i) catalogue.push_back({Puzzels[i].Name, i, ""});
    std::vector<Board> drawn;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(QUINTARO_BENCH_BOARDS))
        if (entry.path().filename().string().rfind("rectangle", 0) != 0) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        drawn.push_back({path.stem().string(), -1, text.str()});
    }
    const std::string scratch =
        (std::filesystem::temp_directory_path() / ("completions-bench-" + std::to_string(getpid()) + ".txt")).string();
    std::printf("medians of %d runs, --jobs %d; ratio = first side / second side\n", runs, jobs);

    if (part("count")) {
        std::printf("\n%-34s %9s %9s   %9s %9s   %6s\n", "--count --all-orientations", "count s", "tilings",
                    "full+file", "tilings", "ratio");
        std::vector<double> ratios;
        for (const Board& b : catalogue) {
            Side count, full;
            const auto load = [&] { Load(b, true); };
            Compare(
                runs, count, load,
                [&] {
                    BenchHost host;
                    Solve(host, SearchMode::Pruned, jobs);
                },
                full, load,
                [&] {
                    TextFile file;
                    std::string reason;
                    if (!file.Rewrite(scratch, reason)) {
                        std::fprintf(stderr, "completions-bench: %s: %s\n", scratch.c_str(), reason.c_str());
                        std::exit(2);
                    }
                    BenchHost host;
                    host.file = &file;
                    Solve(host, SearchMode::Pruned, jobs);
                    file.Close();
                });
            Row(b.name, count, full);
            ratios.push_back(Median(count.times) / Median(full.times));
        }
        std::printf("%-34s median ratio %.3f, largest %.3f\n", "", Median(ratios),
                    *std::max_element(ratios.begin(), ratios.end()));
        std::filesystem::remove(scratch);
    }

    if (part("pieces")) {
        // The pieces come from one tiling of the 6 x 10 rectangle, in the
        // order they stand in its first rows.
        Board rect{"6x10 rectangle", 4, ""};
        Load(rect, true);
        struct Keep : SolveHost {
            std::vector<int32_t> cells;
            void ReportTiling() override {
                if (++SolutionCount == 4000) cells.assign(std::begin(BoardCells), std::end(BoardCells));
            }
        } keep;
        Solve(keep);
        std::vector<int> order;
        for (int32_t cell = 0; cell < GridCells; ++cell)
            if (keep.cells[cell] > 0 && std::find(order.begin(), order.end(), keep.cells[cell]) == order.end())
                order.push_back(keep.cells[cell]);
        Side empty, emptyAll;
        const auto countEmpty = [&] {
            BenchHost host;
            Solve(host, SearchMode::Pruned, jobs);
        };
        Compare(
            runs, empty, [&] { Load(rect, false); }, countEmpty, emptyAll, [&] { Load(rect, true); }, countEmpty);
        std::printf("\n%-34s %9s %9s   %9s %9s   %6s\n", "--count, 6x10 rectangle", "count s", "tilings", "empty s",
                    "tilings", "ratio");
        Row("empty, reduced / unreduced", empty, emptyAll);
        for (size_t k = 1; k <= 6; ++k) {
            const std::vector<int> pieces(order.begin(), order.begin() + static_cast<long>(k));
            const auto load = [&] {
                Load(rect, false);
                for (int32_t cell = 0; cell < GridCells; ++cell)
                    if (std::find(pieces.begin(), pieces.end(), keep.cells[cell]) != pieces.end())
                        PiecesInPlace[cell] = static_cast<int8_t>(keep.cells[cell]);
            };
            Side withPieces, again;
            Compare(
                runs, withPieces, load,
                [&] {
                    BenchHost host;
                    SolveCompletionCount(host, jobs);
                },
                again, [&] { Load(rect, false); }, countEmpty);
            Row(std::to_string(k) + (k == 1 ? " piece" : " pieces") + " in place / empty", withPieces, again);
        }
    }

    if (part("first")) {
        std::printf("\n%-34s %9s %9s   %9s %9s   %6s\n", "--first against --limit 1", "first s", "found", "limit 1",
                    "found", "ratio");
        std::vector<double> ratios;
        std::vector<Board> boards = catalogue;
        boards.insert(boards.end(), drawn.begin(), drawn.end());
        for (const Board& b : boards) {
            Side first, limit;
            const auto load = [&] { Load(b, false); };
            Compare(
                runs, first, load,
                [&] {
                    BenchHost host;
                    SolveFirstCompletion(host, jobs);
                },
                limit, load,
                [&] {
                    BenchHost host;
                    host.limit = 1;
                    Solve(host, SearchMode::Pruned, jobs);
                });
            Row(b.name, first, limit);
            if (Median(limit.times) > 0) ratios.push_back(Median(first.times) / Median(limit.times));
        }
        std::printf("%-34s median ratio %.3f, largest %.3f\n", "", Median(ratios),
                    *std::max_element(ratios.begin(), ratios.end()));
    }
    return 0;
}
