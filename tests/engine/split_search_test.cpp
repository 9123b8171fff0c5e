// The search split over threads: the host must hear of the same solutions in
// the same order as from one thread, and a stop, a limit or a failing
// report must leave what they leave there.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "boards.h"
#include "part_runs.h"
#include "random.h"
#include "slot_table.h"
#include "estimate.h"
#include "split_search.h"
#include "turned_boards.h"
#include "whole_board.h"
#include "whole_walk.h"

namespace {

class SplitSearch : public EngineWithView {};

struct Searched {
    std::vector<std::string> blocks;
    std::vector<std::string> grid;  // the board as the search left it
    std::vector<std::string> calls;
};

// Searches the board in the grid, stopping after `stopAfter` solutions (-1:
// never). The grid is put back afterwards, so runs can follow each other.
Searched SearchBoard(int jobs, int stopAfter = -1, bool allOrientations = false) {
    const std::vector<int32_t> board(std::begin(BoardCells), std::end(BoardCells));
    AnalyseSymmetry();
    if (allOrientations) ListEveryTiling();
    RecordingHost host;
    host.stopAfter = stopAfter;
    Solve(host, SearchMode::Pruned, jobs);
    Searched run{host.blocks, BoardPicture(), host.calls};
    std::copy(board.begin(), board.end(), BoardCells);
    return run;
}

void LoadBoard(const std::string& name) { ASSERT_GE(LoadCatalogue(name), 0) << name; }

// A drawn board: '.' a square, anything else none.
void DrawBoard(const std::vector<std::string>& rows) { SetBoard(rows); }

// A 5 x 5 square at the top left and a bar of five in the last row, from
// column `barAt` on.
std::vector<std::string> SquareAndBar(int height, int barAt) {
    std::vector<std::string> rows(height);
    for (int r = 0; r < 5; ++r) rows[r] = ".....";
    rows[height - 1] = std::string(barAt, ' ') + ".....";
    return rows;
}

// Boards of every kind the split search takes: tall and wide (searched on
// the transposed picture), one to four words, with holes, unreduced, and a
// board with a single tiling; and one it leaves to a single thread. More
// threads than two, too, and more than get a dead-position table of their
// own.
TEST_F(SplitSearch, ReportsTheSolutionsOfOneThreadInTheSameOrder) {
    struct Case {
        std::string what;
        std::vector<std::string> rows;  // empty: the catalogue board named `what`
        bool allOrientations;
        int jobs;
    };
    const Case cases[] = {
        {"6x10 rectangle", {}, false, 2},
        {"6x10 rectangle", {}, true, 3},
        {"6x10 rectangle", {}, false, 20},  // more threads than have a table of their own
        {"8x8 hole in middle", {}, false, 2},
        {"Holy cross", {}, false, 2},
        {"3x20 rectangle", {}, false, 4},
        {"15 x 4", {"...............", "...............", "...............", "..............."}, false, 2},
        {"a plus", {"XXXXXX", "XX.XXX", "X...", "  ."}, false, 2},
        {"a square and a bar apart, 12 x 16", SquareAndBar(16, 7), false, 2},
        {"the same, too large for a whole-board picture", SquareAndBar(17, 10), false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + ", " + std::to_string(c.jobs) + " threads");
        if (c.rows.empty())
            LoadBoard(c.what);
        else
            DrawBoard(c.rows);
        const Searched one = SearchBoard(1, -1, c.allOrientations);
        const Searched split = SearchBoard(c.jobs, -1, c.allOrientations);
        EXPECT_GT(one.blocks.size(), 0u);
        ASSERT_EQ(split.blocks.size(), one.blocks.size());
        EXPECT_TRUE(split.blocks == one.blocks) << "the solutions differ";
        EXPECT_EQ(split.grid, one.grid);
        EXPECT_EQ(split.calls, one.calls) << "the host heard something else";
        // a wide board's tilings were collected on its transposed picture,
        // not found by the search along its long side it falls back to
        if (BoardWidth > BoardHeight) {
            EXPECT_EQ(CollectedTilings, static_cast<int64_t>(split.blocks.size()));
        }
    }
}

// Stop after the n-th solution, as the dialog's Stop and --limit do: the
// solutions so far are those of one thread, and the grid is left as one
// thread leaves it, the last piece taken off.
TEST_F(SplitSearch, StopAfterASolutionLeavesWhatOneThreadLeaves) {
    for (const std::string board : {"6x10 rectangle", "10 x 6, drawn wide", "Staircase"}) {
        if (board == "10 x 6, drawn wide")
            DrawBoard(std::vector<std::string>(6, std::string(10, '.')));
        else
            LoadBoard(board);
        for (int stopAfter : {1, 2, 37, 150}) {
            SCOPED_TRACE(board + ", stop after " + std::to_string(stopAfter));
            const Searched one = SearchBoard(1, stopAfter);
            const Searched split = SearchBoard(2, stopAfter);
            EXPECT_EQ(static_cast<int>(split.blocks.size()), stopAfter);
            EXPECT_TRUE(split.blocks == one.blocks) << "the solutions differ";
            EXPECT_EQ(split.grid, one.grid);
            EXPECT_TRUE(StopRequested);
        }
    }
}

// Stop from the events (the window's button, an interrupted solver) while
// the threads search: the search ends soon, having reported a prefix of the
// solutions, and cleans up as ever. A wide board stopped while its tilings
// are collected reports those whose place is settled and withholds the rest.
// The stopped board is drawn again for the next run.
TEST_F(SplitSearch, StopFromTheEventsEndsWithAPrefix) {
    // Stops at the stopAt-th events call, or, given stopAt < 0, at the first
    // once -stopAt tilings of a wide board are collected.
    struct StopHost : RecordingHost {
        int events = 0, stopAt = 0;
        void LetEventsThrough() override {
            if (stopAt > 0 ? ++events == stopAt : CollectingTilings && CollectedTilings >= -stopAt)
                StopRequested = true;
        }
    };
    const std::string wide = "10 x 6, drawn wide";
    auto load = [&](const std::string& board) {
        if (board == wide)
            DrawBoard(std::vector<std::string>(6, std::string(10, '.')));
        else
            LoadBoard(board);
    };
    for (const std::string board : {"8x8 without corners", "5x12 rectangle", wide.c_str()}) {
        SCOPED_TRACE(board);
        load(board);
        const Searched all = SearchBoard(1);
        for (int stopAt : {1, 3, -300, -1200}) {
            if (stopAt < 0 && board != wide) continue;
            AnalyseSymmetry();
            StopHost host;
            host.stopAt = stopAt;
            host.cursor = 4;
            Solve(host, SearchMode::Pruned, 2);
            EXPECT_TRUE(StopRequested);
            // events come every few milliseconds: the collection may end first
            if (stopAt > 0) {
                EXPECT_LT(host.blocks.size(), all.blocks.size());
            }
            EXPECT_TRUE(std::equal(host.blocks.begin(), host.blocks.end(), all.blocks.begin()))
                << "not a prefix of the solutions";
            ASSERT_GE(host.calls.size(), 4u);
            const std::vector<std::string> tail(host.calls.end() - 4, host.calls.end());
            EXPECT_EQ(tail, (std::vector<std::string>{"cursor 4", "message Ready", "idle", "close"}));
            if (board == wide && WithheldTilings > 0) {
                EXPECT_EQ(SolutionCount + WithheldTilings, CollectedTilings);
            }
            load(board);
        }
    }
}

// A report that fails (a full disk) ends the threads, runs the clean-up and
// passes the error on, the pieces of the failed solution left standing.
TEST_F(SplitSearch, AFailingReportEndsTheThreadsAndIsPassedOn) {
    struct FailingHost : RecordingHost {
        void ReportTiling() override {
            RecordingHost::ReportTiling();
            if (SolutionCount == 3) throw std::runtime_error("disk full");
        }
    };
    for (const char* board : {"6x10 rectangle", "Staircase"}) {
        SCOPED_TRACE(board);
        LoadBoard(board);
        AnalyseSymmetry();
        FailingHost host;
        EXPECT_THROW(Solve(host, SearchMode::Pruned, 2), std::runtime_error);
        EXPECT_EQ(SolutionCount, 3);
        const std::vector<std::string> tail(host.calls.end() - 4, host.calls.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"cursor 0", "message Ready", "idle", "close"}));
        EXPECT_EQ(CountFreeSquares(), 0);
    }
}

// Samples asked for in helper threads are each made on the picture taken
// when they were asked for, whatever becomes of it after: every figure is
// the one made at once in the calling thread. Samples left unmade when the
// threads end are dropped.
TEST_F(SplitSearch, SamplesMadeInThreadsAreThoseOfOneThread) {
    const char* boards[] = {"6x10 rectangle", "Sloping haert", "8x8 without corners", "Halter"};
    constexpr int Boards = std::size(boards);
    std::vector<FirstPlacement> crosses[Boards];
    // One board at a time, laid down where the one before was: each asks
    // for a sample from its first free square and one from each of its
    // first crosses.
    LaidBoard laid;
    auto layDown = [&](int b) {
        LoadBoard(boards[b]);
        AnalyseSymmetry();
        laid.Picture = {};
        laid.Board = SearchBoard::FromProgram();
        laid.Slots.Prepare(laid.Board.Pieces);
        laid.Picture = WholePicture::Of(laid.Board, laid.Slots, true);
        ASSERT_TRUE(laid.Picture) << boards[b];
        crosses[b] = Crosses(laid.Picture, laid.Slots, BoardTurn{0, BoardWidth, BoardHeight}, nullptr, 0);
        crosses[b].resize(std::min<size_t>(crosses[b].size(), 3));
    };
    auto ask = [&](int b, auto&& sample) {
        sample(b, 64, 1000 + b, nullptr);
        for (size_t c = 0; c < crosses[b].size(); ++c) {
            const std::vector<FirstPlacement> one{crosses[b][c]};
            sample(b, 16, 2000 + 10 * b + c, &one);
        }
    };
    std::vector<double> alone;
    for (int b = 0; b < Boards; ++b) {
        layDown(b);
        ask(b, [&](int, int probes, uint64_t seed, const std::vector<FirstPlacement>* from) {
            alone.push_back(EstimateSearchCost(laid.Picture, laid.Slots, probes, seed, from));
        });
    }
    ASSERT_GT(alone.size(), static_cast<size_t>(Boards));
    for (int jobs : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        std::deque<double> figures;
        SampleThreads threads(jobs);
        for (int b = 0; b < Boards; ++b) {
            layDown(b);
            threads.TakePicture(laid.Picture, laid.Slots);
            ask(b, [&](int, int probes, uint64_t seed, const std::vector<FirstPlacement>* from) {
                figures.push_back(-1);
                threads.Estimate(probes, seed, from, &figures.back());
            });
        }
        threads.Wait();
        EXPECT_EQ(std::vector<double>(figures.begin(), figures.end()), alone);
    }
    {
        std::deque<double> dropped;
        SampleThreads threads(2);
        threads.TakePicture(laid.Picture, laid.Slots);
        for (int i = 0; i < 200; ++i) {
            dropped.push_back(-1);
            threads.Estimate(64, i, nullptr, &dropped.back());
        }
    }
}

}  // namespace

// The parts of a search by the cross are handed out in runs, each thread
// going on with its own and then taking half of the longest one left: every
// part must be handed out once, however the threads take turns, and then
// the end told to every thread.
TEST(PartRuns, HandOutEveryPartOnceHoweverTheThreadsTakeTurns) {
    const struct { size_t parts, threads; } cases[] = {{1, 1}, {2, 2}, {5, 2}, {97, 2}, {10, 3}, {3, 3}, {1000, 16}};
    enum Turns { OneTakesAll, InTurn, AtRandom };
    for (const auto& c : cases)
        for (const Turns turns : {OneTakesAll, InTurn, AtRandom}) {
            SCOPED_TRACE(std::to_string(c.parts) + " parts, " + std::to_string(c.threads) + " threads, turns " +
                         std::to_string(turns));
            PartRuns runs(c.parts, c.threads);
            std::vector<int> handedOut(c.parts, 0);
            std::vector<bool> ended(c.threads, false);
            Random random(c.parts * 31 + c.threads);
            for (size_t step = 0; std::count(ended.begin(), ended.end(), false) > 0; ++step) {
                ASSERT_LT(step, 4 * c.parts + c.threads) << "no end";
                size_t t = turns == InTurn     ? step % c.threads
                           : turns == AtRandom ? static_cast<size_t>(random.Below(static_cast<int>(c.threads)))
                                               : 0;
                // a thread told of the end asks no more
                if (ended[t]) t = std::find(ended.begin(), ended.end(), false) - ended.begin();
                const size_t part = runs.Take(t);
                if (part == c.parts)
                    ended[t] = true;
                else
                    ++handedOut.at(part);
            }
            EXPECT_EQ(std::count(handedOut.begin(), handedOut.end(), 1), static_cast<std::ptrdiff_t>(c.parts));
        }
}

// The same with the threads taking their parts at once.
TEST(PartRuns, HandOutEveryPartOnceToThreadsAtOnce) {
    constexpr size_t Parts = 20000, Threads = 4;
    PartRuns runs(Parts, Threads);
    std::vector<std::vector<size_t>> taken(Threads);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            for (size_t part; (part = runs.Take(t)) != Parts;) taken[t].push_back(part);
        });
    for (std::thread& t : threads) t.join();
    std::vector<size_t> all;
    for (const auto& list : taken) all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), Parts);
    for (size_t i = 0; i < Parts; ++i) ASSERT_EQ(all[i], i);
}
