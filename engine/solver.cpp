// The entry point of the search: Solve takes the board as a value
// (search_board.h), asks for its plan (planner.cpp, where the choice of path
// is made) and runs it. docs/ENGINE.md has the map of the files the paths
// live in.
#include "solver.h"

#include <exception>
#include <optional>

#include "grid_walk.h"
#include "live_board.h"
#include "planner.h"
#include "slot_table.h"
#include "split_search.h"
#include "turned_boards.h"
#include "whole_board.h"
#include "whole_walk.h"

int32_t SolutionCount;
bool StopRequested;
bool PieceUsed[PieceCount + 1];
int32_t AnchorStack[PieceCount + 1];
int32_t PieceStack[PieceCount + 1];
int32_t OrientationStack[PieceCount + 1];
int64_t PlacementCount;
bool CollectingTilings;
int64_t CollectedTilings;
int64_t WithheldTilings;

namespace {

// Runs the walk on `board` as it is: on its whole-board picture, split over
// `threads` when more than one, or, where it takes no such picture after
// all, on the grid.
SearchEnd WalkAsItIs(LiveBoard& live, const SearchBoard& board, const SlotTable& slots, SearchWalk walk,
                     SearchMode mode, int threads) {
    const bool prune = mode == SearchMode::Pruned;
    if (walk == SearchWalk::Whole) {
        const LaidBoard asItIs{board, slots, WholePicture::Of(board, slots, prune)};
        if (asItIs.Picture)
            return threads > 1 ? SearchSplit(live, asItIs, prune, threads) : WalkWhole(live, asItIs.Picture, slots, prune);
    }
    return WalkGrid(live, board, slots, prune);
}

// Runs `plan` on `board`; sets plan.FellBack where its collection is given
// up, and plan.End.
void Run(LiveBoard& live, const SearchBoard& board, const SlotTable& slots, SearchPlan& plan) {
    switch (plan.Walk) {
        case SearchWalk::None:
            plan.End = SearchEnd::Exhausted;  // nothing to find
            return;
        case SearchWalk::Collected:
            if (const std::optional<SearchEnd> end = SolveCollected(live, board, plan)) {
                plan.End = *end;
                return;
            }
            plan.FellBack = true;
            plan.End = WalkAsItIs(live, board, slots, plan.Fallback, plan.Mode, plan.Threads);
            return;
        case SearchWalk::Whole:
        case SearchWalk::Grid:
            plan.End = WalkAsItIs(live, board, slots, plan.Walk, plan.Mode, plan.Threads);
            return;
    }
}

}  // namespace

SearchPlan Solve(SolveHost& host, SearchMode mode, int jobs, const PlanChoices& fixed) {
    // The search reads its own copy of the board and the piece table; the
    // live board alone writes the grid.
    return Solve(host, SearchBoard::FromProgram(), mode, jobs, fixed);
}

SearchPlan Solve(SolveHost& host, const SearchBoard& board, SearchMode mode, int jobs, const PlanChoices& fixed) {
    LastAnchor = BoardHeight * RowStride;
    for (bool& used : PieceUsed) used = false;
    const int16_t SavedCursor = host.GetCursor();
    host.SetCursor(crHourGlass);
    host.SetSearching(true);
    StopRequested = false;
    SolutionCount = 0;
    PlacementCount = 0;
    CollectingTilings = false;
    CollectedTilings = 0;
    WithheldTilings = 0;

    std::exception_ptr failure;
    LiveBoard live(host);
    // the pieces' orientations are those of the board's own table
    const LiveBoard::Showing shown(live, board.Pieces);
    SearchPlan plan;
    plan.Mode = mode;
    try {
        SlotTable slots;
        slots.Prepare(board.Pieces);
        plan = PlanSearch(board, slots, mode, jobs, live.Watched(), fixed);
        Run(live, board, slots, plan);
        // Exhausted or stopped, the search is over: the flag reads so
        // afterwards, as after a Stop.
        StopRequested = true;
    } catch (...) {
        failure = std::current_exception();
    }
    CollectingTilings = false;

    host.SetCursor(SavedCursor);
    host.Announce("Ready");
    host.SetSearching(false);
    // A failing close is reported instead of an earlier failure: the user gets
    // one box, for the last thing that went wrong.
    host.CloseSolutionFile();
    if (failure) std::rethrow_exception(failure);
    return plan;
}
