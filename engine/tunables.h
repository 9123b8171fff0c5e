// The tunables of the search: every figure that was chosen by measuring,
// with the reason for it, in one place. None of them changes what a search
// reports or, in exact mode, the steps it takes; they change its speed and
// its memory. The boards named are those of bench/boards.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// ---- The live picture and the events (live_board.h)
// The pieces of the first PaintDepth depths are painted as they come and
// go; events are let through when a removal leaves fewer than MessageDepth
// pieces standing: often enough for Stop to feel immediate, rarely enough
// to cost nothing.
constexpr int32_t PaintDepth = 3;
constexpr int32_t MessageDepth = 6;

// ---- The tables of dead positions (transposition tables, dead_positions.h)
// Positions with one or two pieces left are settled by a few fit tests at
// most; remembering them only pushes out entries worth more.
constexpr int MinRemembered = 3;

// 2^DeadBits entries in the grid's table, words in the whole board's.
constexpr int DeadBits = 18;

// Each thread of a split search also has a small table of its own, for the
// positions at the last ThreadLevels depths where positions are remembered.
// They are most of the positions marked, and the threads search different
// parts of the tree, where they seldom meet one another's. In the shared
// table every such mark took the line away from the other core, whose next
// read of it then waited for the line to come back: two threads made each
// step about a fifth slower than one. At 1 MB the table stays close to its
// core.
constexpr int ThreadDeadBits = 17;
constexpr int ThreadLevels = 4;
// Threads past this many go without a table of their own (and remember
// every position in the shared one), so that a search in many threads
// takes no more than this many megabytes for them.
constexpr size_t MaxThreadTables = 16;

// ---- The split over threads (split_search.cpp)
// Splitting goes as deep as needed for this many parts per thread, so that
// no part is a large share of the work and the threads end close together.
constexpr size_t PartsPerThread = 24;
constexpr int MaxSplitDepth = 4;

// How often the calling thread lets events through while it waits.
constexpr auto EventInterval = std::chrono::milliseconds(20);

// ---- Choosing the way a board is laid down (the estimates of the trees'
//      sizes, ChooseTurn in choose_way.cpp)
// A first sample of this many probes per way (EstimateSearchCost)...
constexpr int FirstProbes = 32;
// ... tells a small search: one of fewer placements tried than this takes
// a few milliseconds, and is made the first way without more ado.
constexpr double SmallSearch = 200000;
// The ways whose first sample is within this factor of the smallest are
// sampled again, with a probe in all per this many placements tried in the
// cheapest, shared among them (a probe costs about as much as 40 steps of
// the search), at most MoreProbes each. A way whose first sample was not
// within that factor may look cheapest once the others' second samples are
// in; it is sampled again too, before it is taken. Estimates from 32
// probes err by a factor of five either way on a drawn board: such a way,
// taken on its first sample, made blob-60-e 1.6 times slower than the way
// taken once it was sampled again.
constexpr double Contender = 3;
constexpr double TriesPerProbe = 1000;
constexpr int MoreProbes = 512;
// The first way (the board as it is, or transposed if wide) is left for
// another only where that looks this many times cheaper: the estimates are
// rough, and the board as it is reports its tilings as it finds them. A
// search by the cross, whose tilings are collected anyway, is taken where
// it looks cheapest.
constexpr double MuchSmaller = 1.5;
// A search by the cross whose first sample (of the first way, from the first
// free square or by the cross) shows at least this many placements tried is
// judged with each cross laid down its own way (see PlanCrossWays), each
// by this many probes, and made so where that looks this many times cheaper
// than the cheapest way from the first free square.
constexpr double PlanFrom = 2e6;
constexpr int CrossProbes = 8;
constexpr double PlanMuchSmaller = 2;

// ---- The count of completions by the X (completions.cpp)
// Each X is laid down the way that makes this least: the row its middle
// square lies in, counted from the start of the walk, plus this share of
// the mean row of the squares of the pieces in place. An X about as far
// from either end is then walked from the end where the pieces in place
// lie, which walls off the region around the start sooner. Of 0.1 to 1 on
// the 6 x 10 rectangle with one piece in place (110 boards, each of its 11
// pieces but the X in ten of its tilings), 0.25 to 0.3 took the fewest
// placements (of a plain counting walk from each X): 1.08 times those of
// the best way for each X found by trying every way, against 1.14 by the
// X's row alone.
constexpr double InPlaceWeight = 0.25;
// Such a count is split over its threads only where it is large enough to
// repay them: with three pieces in place or fewer (this many pieces left or
// more; with more in place it takes well under a millisecond), and where an
// estimate of its tree (EstimateSearchCost, FirstProbes probes, all its
// crosses laid down one way) shows this many placements tried or more.
// Starting the threads and handing them the ways laid down took 1.5 to
// 3.5 ms when these figures were chosen: a count of 300 placements on the
// 3 x 20 rectangle took 0.3 ms in one thread and 2 ms in two, the Y of the
// benchmark's row (49,000 placements) 4.3 ms in one and 3 in two. The estimates are rough (3 to 30
// times the placements made): on the 6 x 10 rectangle and a drawn board
// with one piece in place, those of the counts of over 4 ms in one thread
// were 169,000 to 1.4 million, those of the counts under 2 ms 56,000 to
// 375,000.
constexpr int CountThreadsFrom = 9;
constexpr double CountThreadsCost = 150000;

// ---- The collected search (turned_boards.cpp)
// More tilings than this are not kept: the search then starts again the
// ordinary way. No board of twelve pieces comes near it.
constexpr size_t MaxKeptTilings = 1000000;
