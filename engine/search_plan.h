// The search plan: how one board is searched. PlanSearch (planner.h) makes
// it from the board and its piece table, the mode, the number of jobs and
// whether the host watches the solutions; Solve runs it. Every choice of
// path is made there, in order, with its reasons; this header holds only
// the values, so that every layer may name them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How the search walks its tree.
//  - Pruned: skips every placement that leaves a pocket of free squares (its
//    edge-connected region) whose size is not a multiple of five, or a pocket
//    of five that no piece left can fill; skips positions already searched in
//    vain by another order of the same pieces; and ends at once when the
//    board can never be covered (more free squares than five times the pieces
//    that have an orientation, a free count that is not a multiple of five,
//    or such a pocket in the empty board). No tiling lies below anything
//    skipped, so it reports the same solutions in the same order, only
//    sooner; PlacementCount counts the placements actually made.
//  - ExactSteps: every step of the plain first-free-square search, with its
//    placement counts (9,359,343 for "6x10 rectangle"); for comparison.
enum class SearchMode { Pruned, ExactSteps };

// How a walk, or a whole search, ended: it ran to the end of its tree, or
// was stopped (Stop, a signal, a tiling too many to keep).
enum class SearchEnd : uint8_t { Exhausted, Stopped };

// The walk a plan makes.
enum class SearchWalk : uint8_t {
    // Nothing: the board can never be covered (pruned mode only).
    None,
    // The walk on the grid itself: any board, in one thread.
    Grid,
    // The walk on a whole-board picture of one to four 64-bit words, in
    // Threads threads (a split search when more than one).
    Whole,
    // The tilings are collected on a whole-board picture of the board laid
    // down the plan's Way (by classes, by the X), then sorted into the order
    // of the search on the board itself and reported.
    Collected,
};

// A search made from each placement of the X in turn with each X laid down
// its own way: the sets of X placements (named by the middle square of the
// one kept, on the board itself) searched each way, by BoardTurn::Way.
struct CrossWays {
    std::vector<int32_t> Classes[8];
    bool Any() const {
        for (const auto& c : Classes)
            if (!c.empty()) return true;
        return false;
    }
};

struct SearchPlan {
    SearchMode Mode = SearchMode::Pruned;
    SearchWalk Walk = SearchWalk::Grid;
    // The threads the walk is split over; 1 for the grid walk.
    int Threads = 1;

    // For a collected walk only:
    // How the board is laid down (BoardTurn::Way): bit 0 upside down, bit 1
    // mirrored, bit 2 transposed; 0 as it is.
    int Way = 0;
    // One tiling of each class under the board's symmetries is found, by
    // piece 6 held to some of its orientations; each stands for its images.
    bool ByClasses = false;
    // The X is placed first, at each of its placements in turn.
    bool ByCross = false;
    // Where Any(): each X laid down its own way (Way is then unused).
    CrossWays EachCrossItsWay;
    // With several threads and EachCrossItsWay, all ways' parts are dealt to
    // the threads at once (their pictures are of one size); else a way after
    // another.
    bool CrossWaysAtOnce = false;
    // With several threads, each takes a run of consecutive parts of the
    // tree and steals from the others' runs when its own is done, instead of
    // the next part in order (the tilings are only collected, not streamed).
    bool WorkStealing = false;

    // Set on the plan Solve returns when a collected walk was given up (too
    // many tilings, no memory, a way whose picture could not be made) and
    // the board searched again by Fallback, a Whole or Grid walk in as many
    // threads as it takes.
    bool FellBack = false;
    SearchWalk Fallback = SearchWalk::Grid;

    // Set on the plan Solve returns: how the search ended.
    SearchEnd End = SearchEnd::Exhausted;

    // Whether the tilings are kept and sorted before the first is reported.
    bool Sorted() const { return Walk == SearchWalk::Collected && !FellBack; }
};

// Choices that PlanSearch otherwise makes by sampling, fixed by the caller:
// the benchmarks compare the paths, and the tests drive each path on boards
// that would not choose it. -1: chosen as ever.
struct PlanChoices {
    int Way = -1;    // 0 to 7: the board is laid down so (collected where that is not 0)
    int Cross = -1;  // 1: by the X wherever that is allowed; 0: never
    // By the X: the crosses dealt out over the eight ways in turn, instead
    // of all laid down the way chosen.
    bool DealCrosses = false;
    // By the X: each X laid down the way given here (a count of completions
    // chooses them without estimates); where it has none, as chosen.
    CrossWays EachCrossItsWay = {};
};

// One line for a user: "by the X, 2 threads, sorted".
std::string DescribePlan(const SearchPlan& plan);
