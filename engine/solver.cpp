// The entry point of the search: Solve asks for the board's plan
// (search_plan.cpp, where every choice of path is made) and runs it. The
// paths live in files of their own:
//   live_board      the only writer of the grid, the stacks, PieceUsed and
//                   PlacementCount during a search; the live-picture rules
//   slot_table      the orientations as slots, in the order they are tried
//   grid_walk       the general walk on the grid, for any board
//   whole_board     a board held whole in one to four words, and its checks
//   whole_walk      the walk on such a picture
//   turned_boards   boards searched laid down another way (turned, mirrored
//                   or transposed) where that is much cheaper
//   split_search    the whole-board walk split over threads (--jobs)
//   dead_positions  positions known to hold no solution
//   pockets         the rule that every pocket of free squares can be filled
//   bits.h          the bit pictures
#include "solver.h"

#include <exception>

#include "grid_walk.h"
#include "live_board.h"
#include "slot_table.h"
#include "split_search.h"
#include "turned_boards.h"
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

// Runs the walk on the board as it is: on a whole-board picture, split over
// `threads` when more than one, or on the grid. A picture that cannot be
// prepared after all leaves the board to the grid walk.
void WalkAsItIs(LiveBoard& live, const SlotTable& slots, SearchWalk walk, SearchMode mode, int threads) {
    const bool prune = mode == SearchMode::Pruned;
    if (walk == SearchWalk::Whole &&
        (threads > 1 ? SearchSplit(live, slots, prune, threads) : TryWholeBoard(live, slots, prune)))
        return;
    WalkGrid(live, slots, prune);
}

// Runs `plan`; sets plan.FellBack where its collection is given up.
void Run(LiveBoard& live, const SlotTable& slots, SearchPlan& plan) {
    switch (plan.Walk) {
        case SearchWalk::None:
            return;  // nothing to find
        case SearchWalk::Collected:
            if (SolveCollected(live, plan)) return;
            plan.FellBack = true;
            return WalkAsItIs(live, slots, plan.Fallback, plan.Mode, plan.Threads);
        case SearchWalk::Whole:
        case SearchWalk::Grid:
            return WalkAsItIs(live, slots, plan.Walk, plan.Mode, plan.Threads);
    }
}

}  // namespace

SearchPlan Solve(SolveHost& host, SearchMode mode, int jobs, const PlanChoices& fixed) {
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
    SearchPlan plan;
    plan.Mode = mode;
    try {
        SlotTable slots;
        slots.Prepare();
        plan = PlanSearch(slots, mode, jobs, live.Watched(), fixed);
        Run(live, slots, plan);
        // Exhausted or stopped, the search is over: the flag reads so
        // afterwards, as after a Stop.
        StopRequested = true;
    } catch (...) {
        failure = std::current_exception();
    }
    CollectingTilings = false;

    host.SetCursor(SavedCursor);
    host.ShowMessage("Ready");
    host.SetSearching(false);
    // A failing close is reported instead of an earlier failure: the user gets
    // one box, for the last thing that went wrong.
    host.CloseSolutionFile();
    if (failure) std::rethrow_exception(failure);
    return plan;
}
