// The play window's count after a move: for every catalogue board and the
// hard drawings of the boards folder, a game of random moves (the pieces of one tiling laid in a random order, now and
// then one taken back), and for every move after the first the time of the count of completions of the position, in the
// threads the window uses. Not a test: run it by hand on a quiet machine, in a Release build.
// The last column is how long the window waits when a move cancels a count
// under way: the longest of five cancels of the empty board's count, 1 to
// 20 ms after it started, from the cancel to the count's return (the window
// joins the counting thread then, so this is the time its input waits).
//
// usage: play_bench [JOBS] [SEED] [GAMES]   (GAMES games a board, default 1)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "boardfile.h"
#include "completions.h"
#include "questions.h"
#include "stukjes.h"

namespace {

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

// The longest wait of five cancels of the count of `board`.
double CancelWait(const PartialTiling& board, int jobs, std::mt19937& random) {
    double longest = 0;
    for (int i = 0; i < 5; ++i) {
        std::atomic<bool> cancel{false};
        std::chrono::steady_clock::time_point returned;
        std::thread counter([&] {
            CountCompletions(board, cancel, jobs);
            returned = std::chrono::steady_clock::now();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + random() % 20));
        const auto asked = std::chrono::steady_clock::now();
        cancel = true;
        counter.join();
        longest = std::max(longest, Ms(std::max(returned, asked) - asked));
    }
    return longest;
}

// A game on `empty`: the empty board's first count, then a count after
// every move, with their median, 95th percentile and maximum.
void Play(const std::string& name, const PartialTiling& empty, int jobs, int games, std::mt19937& random) {
    const std::atomic<bool> cancel{false};
    const auto start = std::chrono::steady_clock::now();
    CountCompletions(empty, cancel, jobs);
    const double first = Ms(std::chrono::steady_clock::now() - start);
    const FoundCompletion found = FindCompletion(empty, cancel, jobs);
    if (!found.Found) {
        std::printf("%-24s %6s %10s %10s %10s %12.2f %10s\n", name.c_str(), "-", "-", "-", "-", first, "-");
        return;
    }
    std::vector<double> times;
    for (int game = 0; game < games; ++game) {
        std::vector<int> order;
        for (int p = 1; p <= PieceCount; ++p)
            if (std::find(std::begin(found.Tiling.Cells), std::end(found.Tiling.Cells), p) !=
                std::end(found.Tiling.Cells))
                order.push_back(p);
        std::shuffle(order.begin(), order.end(), random);
        std::vector<int> laid;
        PartialTiling position = empty;
        auto put = [&](int piece, bool on) {
            for (int c = 0; c < GridCells; ++c)
                if (found.Tiling.Cells[c] == piece) position.Cells[c] = on ? piece : 0;
        };
        size_t next = 0;
        while (next < order.size()) {
            // One move in five takes a laid piece back.
            if (!laid.empty() && random() % 5 == 0) {
                const size_t i = random() % laid.size();
                put(laid[i], false);
                order.push_back(laid[i]);
                laid.erase(laid.begin() + static_cast<long>(i));
            } else {
                put(order[next], true);
                laid.push_back(order[next++]);
            }
            const auto t = std::chrono::steady_clock::now();
            CountCompletions(position, cancel, jobs);
            times.push_back(Ms(std::chrono::steady_clock::now() - t));
        }
    }
    const double wait = CancelWait(empty, jobs, random);
    std::printf("%-24s %6zu %10.2f %10.2f %10.2f %12.2f %10.2f\n", name.c_str(), times.size(), Percentile(times, 0.5),
                Percentile(times, 0.95), *std::max_element(times.begin(), times.end()), first, wait);
}

}  // namespace

int main(int argc, char* argv[]) {
    const int jobs = argc > 1 ? std::atoi(argv[1]) : 2;
    std::mt19937 random(argc > 2 ? std::atoi(argv[2]) : 1);
    const int games = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    InitPieces();
    std::printf("%-24s %6s %10s %10s %10s %12s %10s\n", "board", "moves", "median ms", "p95 ms", "max ms", "first ms",
                "cancel ms");
    for (int e = 1; e <= LastPuzzel; ++e) {
        LoadPuzzel(Puzzels[e]);
        Play(Puzzels[e].Name, PartialTiling::FromGrid(), jobs, games, random);
    }
    // The hard drawings: compact blobs of 60, 55 and 50 squares, boards with
    // holes.
    std::vector<std::string> drawn;
    for (const auto& entry : std::filesystem::directory_iterator(QUINTARO_BENCH_BOARDS)) {
        const std::string f = entry.path().filename().string();
        if (f.size() > 4 && f.substr(f.size() - 4) == ".txt" && f.rfind("rectangle-", 0) != 0) drawn.push_back(f);
    }
    std::sort(drawn.begin(), drawn.end());
    for (const std::string& f : drawn) {
        EditGrid drawing;
        std::string error;
        if (!ReadBoardFile(std::string(QUINTARO_BENCH_BOARDS) + "/" + f, drawing, error)) {
            std::fprintf(stderr, "play_bench: cannot read %s: %s\n", f.c_str(), error.c_str());
            return 2;
        }
        CropDrawing(drawing, MaxBoardSide);
        Play(f.substr(0, f.size() - 4), PartialTiling::FromGrid(), jobs, games, random);
    }
    return 0;
}
