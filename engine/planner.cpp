// The search plan: every choice of how a board is searched, made here in the
// order it is made, with its reasons. The paths differ only in speed: each
// reports the same tilings in the same order, and in exact mode takes the
// very same steps (docs/ENGINE.md).
#include "planner.h"

#include <algorithm>

#include "choose_way.h"
#include "classes_cross.h"
#include "grid_walk.h"
#include "slot_table.h"
#include "whole_board.h"

namespace {

// The picture's size in words of `board` laid down `way`.
int WordsLaidDown(const SearchBoard& board, int way) {
    return way & 4 ? WholeBoardWordsOf(board.Height, board.Width) : WholeBoardWordsOf(board.Width, board.Height);
}

// Whether every way of `ways` takes a whole-board picture.
bool AllTakeAPicture(const SearchBoard& board, const CrossWays& ways) {
    for (int way = 0; way < 8; ++way)
        if (!ways.Classes[way].empty() && WordsLaidDown(board, way) == 0) return false;
    return true;
}

// Whether the crosses of `ways` can be searched all at once in several
// threads: every way's picture is of one size, which the threads share.
bool OfOneSize(const SearchBoard& board, const CrossWays& ways) {
    int words = 0;
    for (int way = 0; way < 8; ++way) {
        if (ways.Classes[way].empty()) continue;
        const int size = WordsLaidDown(board, way);
        if (size == 0 || (words != 0 && size != words)) return false;
        words = size;
    }
    return words != 0;
}

}  // namespace

SearchPlan PlanSearch(const SearchBoard& board, const SlotTable& slots, SearchMode mode, int jobs, bool watched,
                      const PlanChoices& fixed) {
    SearchPlan plan;
    plan.Mode = mode;
    const int threads = std::max(jobs, 1);

    // 1. The walk on the board as it is. A board whose box fits a picture of
    //    one to four words (every catalogue board) is walked there, a step
    //    costing a handful of word operations, and split over the jobs; any
    //    other on the grid, in one thread. This is also the fallback of a
    //    collected search that is given up.
    plan.Walk = WholeBoardWordsOf(board) != 0 ? SearchWalk::Whole : SearchWalk::Grid;
    plan.Threads = plan.Walk == SearchWalk::Whole ? threads : 1;
    plan.Fallback = plan.Walk;

    // 2. Exact steps are the plain search's steps, which only the walk on
    //    the board as it is takes.
    if (mode == SearchMode::ExactSteps) return plan;

    // 3. A board that can never be covered ends at once.
    if (!GridCanBeCovered(board, slots)) {
        plan.Walk = SearchWalk::None;
        plan.Threads = 1;
        return plan;
    }

    // 4. Whether the tilings may be collected before the first is reported.
    //    A split search merges its parts' tilings anyway, and a host that
    //    only keeps them (a file written from the command line, a count)
    //    does not see when they come; only the window, in one thread, shows
    //    them as they are found. A board whose every tiling is listed
    //    (piece 10 unreduced) is collected for any host: by classes it takes
    //    925,000 placements on 6 x 10 instead of 2.37 million.
    const bool unreduced = board.Pieces.Count[10] == MaxOrientations;
    const bool collectedAnyway = jobs > 1 || !watched;
    const bool collects = collectedAnyway || unreduced;

    // 5. The way of laying the board down, and whether to place the X first
    //    (allowed only where the tilings are collected anyway): judged by
    //    estimates of the size of each way's tree (ChooseTurn), unless fixed.
    //    The estimates weigh the X on boards of 60 free squares; with
    //    pieces in place it is taken only where fixed (a count, see
    //    completions.cpp).
    const bool crossFits = collectedAnyway && CrossFits(board);
    const bool crossOffered = crossFits && board.FreeSquares() == 5 * PieceCount;
    bool cross = false;
    CrossWays crossWays;
    plan.Way = fixed.Way >= 0
                   ? fixed.Way
                   : ChooseTurn(board, crossOffered ? &cross : nullptr, crossOffered ? &crossWays : nullptr, jobs);
    if (fixed.Cross >= 0) cross = fixed.Cross == 1 && crossFits;
    if (!cross) crossWays = {};
    if (cross && fixed.DealCrosses) crossWays = DealtCrossWays(board);
    if (cross && fixed.EachCrossItsWay.Any()) crossWays = fixed.EachCrossItsWay;

    // 6. Classes. A symmetric board of 60 squares has one tiling of each
    //    class listed; found by piece 6 instead of piece 10 they mostly take
    //    fewer steps (8 x 8 without corners: 1.73 million placements against
    //    2.54 million). On the board as it is that is worth collecting only
    //    where the tilings are collected anyway or listed unreduced; laid
    //    down another way, only where listed unreduced (a reduced board's
    //    classes by piece 10 are mostly as cheap there, and a stopped search
    //    then reports the tilings settled so far). A board as it is, by
    //    neither the X nor classes, is walked as in 1.
    if (cross) {
        plan.ByCross = true;
    } else if (plan.Way != 0) {
        plan.ByClasses = unreduced && ClassesFit(board);
    } else if (collects && ClassesFit(board)) {
        plan.ByClasses = true;
    } else {
        return plan;
    }
    //    The collected walk needs a whole-board picture of the board laid
    //    down (of each way, with the crosses laid down several ways).
    if (crossWays.Any() ? !AllTakeAPicture(board, crossWays) : WordsLaidDown(board, plan.Way) == 0) {
        plan.ByCross = plan.ByClasses = false;
        plan.Way = 0;
        return plan;
    }

    // 7. The collected walk, on a whole-board picture of the board laid
    //    down, in as many threads as jobs. Crosses laid down several ways
    //    are dealt to the threads all at once where their pictures are of
    //    one size, so that no thread waits for the others to end a way. The
    //    threads of a search by the X take runs of parts and steal work: the
    //    order the parts end in does not matter when all tilings wait for
    //    the sort, and a thread's own table of dead positions holds more of
    //    its next part's positions (3 % fewer placements on blob-60-b).
    plan.Walk = SearchWalk::Collected;
    plan.Threads = threads;
    plan.EachCrossItsWay = std::move(crossWays);
    plan.CrossWaysAtOnce = threads > 1 && plan.EachCrossItsWay.Any() && OfOneSize(board, plan.EachCrossItsWay);
    plan.WorkStealing = threads > 1 && plan.ByCross;
    return plan;
}
