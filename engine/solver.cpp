// The entry point of the search: Solve, with the order in which it tries the
// ways of searching a board. Each way lives in a file of its own:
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

/*
 * The ways of searching, tried in this order; the first that takes the board
 * searches it. All of them report the same tilings in the same order, and in
 * exact mode take the very same steps; they differ only in speed.
 *
 *   mode     way              takes the board when
 *   Pruned   (none)           it cannot be covered: ends at once
 *   Pruned   turned_boards    a sample of the trees shows another way of
 *                             laying it down much cheaper (a wide board is
 *                             always transposed), and that way fits a
 *                             whole-board picture; or a symmetric board of
 *                             60 squares is searched by classes (in several
 *                             threads, for a host that does not watch the
 *                             solutions, or listed unreduced)
 *   both     whole_walk       it fits a whole-board picture of up to four
 *                             words (every catalogue board)
 *   both     grid_walk        always
 */
//
// With more than one job, the ways on a whole-board picture split their
// work over threads; the grid walk stays in one.
void Search(LiveBoard& live, SearchMode mode, int jobs) {
    SlotTable slots;
    slots.Prepare();
    if (mode == SearchMode::ExactSteps) {
        if (jobs > 1 && SearchSplit(live, slots, false, jobs)) return;
        if (!TryWholeBoard(live, slots, false)) WalkGrid(live, slots, false);
        return;
    }
    if (!GridCanBeCovered(slots)) {
        // Nothing to find: end as an exhausted search ends.
        StopRequested = true;
        return;
    }
    if (SolveTurned(live, jobs)) return;
    if (jobs > 1 && SearchSplit(live, slots, true, jobs)) return;
    if (TryWholeBoard(live, slots, true)) return;
    WalkGrid(live, slots, true);
}

}  // namespace

void Solve(SolveHost& host, SearchMode mode, int jobs) {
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
    try {
        Search(live, mode, jobs);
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
}
