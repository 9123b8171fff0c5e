// quintaro-bench: solves the catalogue's boards, the wide rectangles and the
// drawn boards in the boards folder to exhaustion five ways, side by side in
// one run, and prints one table:
//   baseline  the plain first-free-square search, cell by cell on the int grid
//             (the engine tests' reference, as it was first written)
//   exact     Solve in SearchMode::ExactSteps: the same steps, done leanly
//   pruned    Solve in SearchMode::Pruned, the default, in one thread
//   nocross   the same, never with the X placed first (the search by the
//             cross, turned_boards.cpp), to show what that gains
//   split     the pruned search split over --jobs threads (default: one per
//             core)
// Times are medians over --runs runs; the modes of one board run one after
// the other, so a busy machine slows them alike. The plain searches of the
// drawn boards take minutes; leave them out with --mode.
//
// With --per-core the pruned search also runs on each core in turn, held
// there. On a virtual machine the cores need not be equally fast (another
// guest may share the physical core under one of them), and then the split
// search cannot gain the number of cores over one thread: at best, with no
// cost of its own, it takes 1 / (1 / t0 + 1 / t1 + ...) for the times t of
// the cores. The table shows that time and the split's share of it.
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "boardfile.h"
#include "plain_search.h"
#include "solver.h"
#include "stukjes.h"
#include "turned_boards.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Count {
    int64_t solutions = 0;
    int64_t placements = 0;
};

Count BaselineSolve() {
    const PlainCount c = PlainSearch();
    return {c.solutions, c.placements};
}

class CountingHost : public SolveHost {
public:
    void ReportTiling() override { ++SolutionCount; }
    // as the command-line solver: the search may take the cheapest order
    bool WatchesSolutions() const override { return false; }
};

Count EngineSolve(SearchMode mode, int jobs = 1, const PlanChoices& fixed = {}) {
    CountingHost host;
    Solve(host, mode, jobs, fixed);
    return {SolutionCount, PlacementCount};
}

struct Board {
    std::string name;
    int catalogue = -1;  // index, or -1 for a board file
    std::string file;    // board file under the bench's boards folder
    bool allOrientations = false;
    bool inTotal = true;  // one of the 22 boards whose total time is a target
};

// Puts the board into the grid, ready to search, as the window would.
void Load(const Board& b) {
    if (b.catalogue >= 0) {
        LoadPuzzel(Puzzels[b.catalogue]);
    } else {
        std::ifstream in(std::string(QUINTARO_BENCH_BOARDS) + "/" + b.file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        EditGrid drawing;
        std::string error;
        if (!in || !ParseBoardText(text.str(), drawing, error)) {
            std::fprintf(stderr, "quintaro-bench: cannot read %s %s\n", b.file.c_str(), error.c_str());
            std::exit(2);
        }
        CropDrawing(drawing, MaxBoardSide);
    }
    AnalyseSymmetry();
    if (b.allOrientations) {
        SetDefaultOrientationsOfPiece10();
        OrientationCount[10] = 8;
    }
}

enum Mode { Baseline, Exact, Pruned, NoCross, Split, ModeCount };
const char* ModeNames[ModeCount] = {"baseline", "exact", "pruned", "nocross", "split"};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The cores this process may run on, and holding the calling thread to one
// of them or to all of them again.
class Cores {
public:
    Cores() {
        CPU_ZERO(&all_);
        if (sched_getaffinity(0, sizeof all_, &all_) != 0) return;
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &all_)) list_.push_back(c);
    }
    const std::vector<int>& List() const { return list_; }
    bool HoldTo(int core) const {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        return sched_setaffinity(0, sizeof one, &one) == 0;
    }
    // Threads started later inherit the mask of the thread that starts them.
    void Free() const { sched_setaffinity(0, sizeof all_, &all_); }

private:
    cpu_set_t all_;
    std::vector<int> list_;
};

// A time in seconds as the table shows it, or "-" for none.
std::string Seconds(double t, bool shown = true) { return shown ? std::to_string(t).substr(0, 7) : std::string("-"); }

// Runs `solve` and adds its time to `times`.
template <class Solve>
Count Timed(std::vector<double>& times, Solve&& solve) {
    const auto started = Clock::now();
    const Count c = solve();
    times.push_back(std::chrono::duration<double>(Clock::now() - started).count());
    return c;
}

const char* Usage =
    "usage: quintaro-bench [--runs N] [--jobs N] [--board TEXT]... [--mode baseline|exact|pruned|nocross|split]...\n"
    "                      [--per-core]\n"
    "  --runs N      runs per board and mode; the table shows medians (default 1)\n"
    "  --jobs N      threads of the split search (default: one per core)\n"
    "  --board TEXT  only the boards whose name contains TEXT\n"
    "  --mode M      only these ways of searching\n"
    "  --per-core    also the pruned search held to each core in turn, the split\n"
    "                search's best possible time on these cores, and its share of it\n";

}  // namespace

int main(int argc, char** argv) {
    int runs = 1;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::string> only;
    bool modeOn[ModeCount] = {};
    bool anyMode = false;
    bool perCore = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--jobs" && i + 1 < argc) {
            jobs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--per-core") {
            perCore = true;
        } else if (a == "--board" && i + 1 < argc) {
            only.push_back(argv[++i]);
        } else if (a == "--mode" && i + 1 < argc) {
            const std::string m = argv[++i];
            bool known = false;
            for (int k = 0; k < ModeCount; ++k)
                if (m == ModeNames[k]) modeOn[k] = known = anyMode = true;
            if (!known) {
                std::fputs(Usage, stderr);
                return 2;
            }
        } else {
            std::fputs(Usage, stderr);
            return a == "--help" ? 0 : 2;
        }
    }
    if (!anyMode) std::fill(std::begin(modeOn), std::end(modeOn), true);
    const Cores cores;
    if (perCore && cores.List().empty()) {
        std::fputs("quintaro-bench: cannot tell the cores this process may use\n", stderr);
        return 2;
    }

    InitPieces();
    std::vector<Board> boards;
    for (int i = 1; i <= 18 && i <= LastPuzzel; ++i) boards.push_back({Puzzels[i].Name, i, "", false, true});
    for (const char* f : {"rectangle-10x6.txt", "rectangle-12x5.txt", "rectangle-15x4.txt", "rectangle-20x3.txt"}) {
        std::string name = f;
        name = name.substr(0, name.size() - 4) + " (wide)";
        boards.push_back({name, -1, f, false, true});
    }
    boards.push_back({"6x10 all orientations", 4, "", true, false});
    // hard drawings: compact blobs of 60, 55 and 50 squares, boards with holes
    std::vector<std::string> drawn;
    for (const auto& entry : std::filesystem::directory_iterator(QUINTARO_BENCH_BOARDS)) {
        const std::string f = entry.path().filename().string();
        if (f.size() > 4 && f.substr(f.size() - 4) == ".txt" && f.rfind("rectangle-", 0) != 0) drawn.push_back(f);
    }
    std::sort(drawn.begin(), drawn.end());
    for (const std::string& f : drawn) boards.push_back({f.substr(0, f.size() - 4), -1, f, false, false});

    std::printf("%-26s %9s %12s %11s %10s %10s %10s %10s %10s %8s %8s %8s %8s", "board", "solutions", "placements",
                "pruned pl.", "baseline s", "exact s", "pruned s", "nocross s", "split s", "base/ex", "base/pr",
                "nocr/pr", "pr/split");
    if (perCore) {
        for (int c : cores.List()) std::printf(" %9s", ("core " + std::to_string(c)).c_str());
        std::printf(" %10s %9s", "best split", "split/best");
    }
    std::printf("\n");
    double total[ModeCount] = {};
    bool complete[ModeCount];
    std::fill(std::begin(complete), std::end(complete), true);
    for (const Board& b : boards) {
        if (!only.empty() && std::none_of(only.begin(), only.end(),
                                          [&](const std::string& t) { return b.name.find(t) != std::string::npos; }))
            continue;
        std::vector<double> times[ModeCount];
        std::vector<std::vector<double>> coreTimes(perCore ? cores.List().size() : 0);
        std::vector<int64_t> coreSolutions;
        Count counts[ModeCount];
        for (int run = 0; run < runs; ++run) {
            for (int m = 0; m < ModeCount; ++m) {
                if (!modeOn[m]) continue;
                Load(b);
                counts[m] = Timed(times[m], [&] {
                    return m == Baseline ? BaselineSolve()
                           : m == Exact  ? EngineSolve(SearchMode::ExactSteps)
                                         : EngineSolve(SearchMode::Pruned, m == Split ? jobs : 1,
                                                       PlanChoices{.Cross = m == NoCross ? 0 : -1});
                });
            }
            for (size_t c = 0; c < coreTimes.size(); ++c) {
                if (!cores.HoldTo(cores.List()[c])) continue;
                Load(b);
                coreSolutions.push_back(Timed(coreTimes[c], [] { return EngineSolve(SearchMode::Pruned); }).solutions);
                cores.Free();
            }
        }
        double t[ModeCount];
        for (int m = 0; m < ModeCount; ++m) {
            t[m] = Median(times[m]);
            if (b.inTotal) total[m] += t[m];
            if (b.inTotal && !modeOn[m]) complete[m] = false;
        }
        // Any difference between the ways of searching is a fault, not noise.
        const int first = static_cast<int>(std::find(std::begin(modeOn), std::end(modeOn), true) - std::begin(modeOn));
        bool agree = true;
        for (int m = 0; m < ModeCount; ++m)
            if (modeOn[m] && counts[m].solutions != counts[first].solutions) agree = false;
        for (const int64_t n : coreSolutions)
            if (n != counts[first].solutions) agree = false;
        if (modeOn[Baseline] && modeOn[Exact] && counts[Baseline].placements != counts[Exact].placements) agree = false;
        const Count& plain = modeOn[Baseline] ? counts[Baseline] : counts[Exact];
        auto secs = [&](int m) { return Seconds(t[m], modeOn[m]); };
        auto ratio = [&](int over, int m) {
            if (!modeOn[over] || !modeOn[m] || t[m] <= 0) return std::string("-");
            char s[32];
            std::snprintf(s, sizeof s, "%.2f", t[over] / t[m]);
            return std::string(s);
        };
        std::printf("%-26s %9lld %12s %11s %10s %10s %10s %10s %10s %8s %8s %8s %8s", b.name.c_str(),
                    static_cast<long long>(counts[first].solutions),
                    modeOn[Baseline] || modeOn[Exact] ? std::to_string(plain.placements).c_str() : "-",
                    modeOn[Pruned] ? std::to_string(counts[Pruned].placements).c_str() : "-", secs(Baseline).c_str(),
                    secs(Exact).c_str(), secs(Pruned).c_str(), secs(NoCross).c_str(), secs(Split).c_str(),
                    ratio(Baseline, Exact).c_str(), ratio(Baseline, Pruned).c_str(), ratio(NoCross, Pruned).c_str(),
                    ratio(Pruned, Split).c_str());
        if (perCore) {
            // as fast as the cores together, if the split cost nothing
            double rate = 0;
            for (const std::vector<double>& ct : coreTimes) {
                const double tc = Median(ct);
                std::printf(" %9s", Seconds(tc, !ct.empty()).c_str());
                if (tc > 0) rate += 1 / tc;
            }
            const double best = rate > 0 ? 1 / rate : 0;
            std::printf(" %10s", Seconds(best, best > 0).c_str());
            if (modeOn[Split] && best > 0 && t[Split] > 0)
                std::printf(" %9.2f", t[Split] / best);
            else
                std::printf(" %9s", "-");
        }
        std::printf("%s\n", agree ? "" : "  MISMATCH");
        std::fflush(stdout);
    }
    if (only.empty()) {
        std::printf("%-26s %9s %12s %11s", "22 boards together", "", "", "");
        for (int m = 0; m < ModeCount; ++m) std::printf(" %10s", Seconds(total[m], complete[m]).c_str());
        std::printf("\n");
    }

    // Boards no set of pieces can cover: the pruned search must give up at
    // once (the plain one would run for hours on the first).
    if (modeOn[Pruned] && only.empty()) {
        std::printf("\nboards that cannot be covered, pruned search:\n");
        const std::vector<std::pair<std::string, std::vector<std::string>>> hopeless = {
            {"20x20 rectangle", {}},
            {"61 squares", {"...........", "...........", "...........", "...........", "...........", "......"}},
            {"59 squares", {"...........", "...........", "...........", "...........", "...........", "...."}},
        };
        for (const auto& [name, rows] : hopeless) {
            if (rows.empty()) {
                LoadPuzzel(Puzzels[0]);
            } else {
                std::string text;
                for (const std::string& r : rows) text += r + "\n";
                EditGrid drawing;
                std::string error;
                ParseBoardText(text, drawing, error);
                CropDrawing(drawing, MaxBoardSide);
            }
            AnalyseSymmetry();
            std::vector<double> times;
            Count c;
            for (int run = 0; run < std::max(runs, 5); ++run)
                c = Timed(times, [] { return EngineSolve(SearchMode::Pruned); });
            std::printf("%-26s %9lld solutions %8lld placements %10.3f ms\n", name.c_str(),
                        static_cast<long long>(c.solutions), static_cast<long long>(c.placements),
                        1000 * Median(times));
        }
    }
    return 0;
}
