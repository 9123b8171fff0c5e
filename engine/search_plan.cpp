// The search plan: every choice of how a board is searched, made here in the
// order it is made, with its reasons. The paths differ only in speed: each
// reports the same tilings in the same order, and in exact mode takes the
// very same steps (docs/ENGINE.md).
#include "search_plan.h"

#include <algorithm>

#include "choose_way.h"
#include "grid_walk.h"
#include "slot_table.h"
#include "turned_boards.h"
#include "whole_board.h"

namespace {

// The picture's size in words of the board in the grid laid down `way`.
int WordsLaidDown(int way) {
    return way & 4 ? WholeBoardWordsOf(BoardHeight, BoardWidth) : WholeBoardWordsOf(BoardWidth, BoardHeight);
}

// Whether every way of `ways` takes a whole-board picture.
bool AllTakeAPicture(const CrossWays& ways) {
    for (int way = 0; way < 8; ++way)
        if (!ways.Classes[way].empty() && WordsLaidDown(way) == 0) return false;
    return true;
}

// Whether the crosses of `ways` can be searched all at once in several
// threads: every way's picture is of one size, which the threads share.
bool OfOneSize(const CrossWays& ways) {
    int words = 0;
    for (int way = 0; way < 8; ++way) {
        if (ways.Classes[way].empty()) continue;
        const int size = WordsLaidDown(way);
        if (size == 0 || (words != 0 && size != words)) return false;
        words = size;
    }
    return words != 0;
}

}  // namespace

SearchPlan PlanSearch(const SlotTable& slots, SearchMode mode, int jobs, bool watched, const PlanChoices& fixed) {
    SearchPlan plan;
    plan.Mode = mode;
    const int threads = std::max(jobs, 1);

    // 1. The walk on the board as it is. A board whose box fits a picture of
    //    one to four words (every catalogue board) is walked there, a step
    //    costing a handful of word operations, and split over the jobs; any
    //    other on the grid, in one thread. This is also the fallback of a
    //    collected search that is given up.
    plan.Walk = WholeBoardWords() != 0 ? SearchWalk::Whole : SearchWalk::Grid;
    plan.Threads = plan.Walk == SearchWalk::Whole ? threads : 1;
    plan.Fallback = plan.Walk;

    // 2. Exact steps are the plain search's steps, which only the walk on
    //    the board as it is takes.
    if (mode == SearchMode::ExactSteps) return plan;

    // 3. A board that can never be covered ends at once.
    if (!GridCanBeCovered(slots)) {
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
    const bool unreduced = OrientationCount[10] == MaxOrientations;
    const bool collectedAnyway = jobs > 1 || !watched;
    const bool collects = collectedAnyway || unreduced;

    // 5. The way of laying the board down, and whether to place the X first
    //    (allowed only where the tilings are collected anyway): judged by
    //    estimates of the size of each way's tree (ChooseTurn), unless fixed.
    //    The estimates weigh the X on boards of 60 free squares; with
    //    pieces in place it is taken only where fixed (a count, see
    //    completions.cpp).
    const bool crossFits = collectedAnyway && CrossFits();
    const bool crossOffered = crossFits && CountFreeSquares() == 5 * PieceCount;
    bool cross = false;
    CrossWays crossWays;
    plan.Way = fixed.Way >= 0 ? fixed.Way
                              : ChooseTurn(crossOffered ? &cross : nullptr, crossOffered ? &crossWays : nullptr, jobs);
    if (fixed.Cross >= 0) cross = fixed.Cross == 1 && crossFits;
    if (!cross) crossWays = {};
    if (cross && fixed.DealCrosses) crossWays = DealtCrossWays();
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
        plan.ByClasses = unreduced && ClassesFit();
    } else if (collects && ClassesFit()) {
        plan.ByClasses = true;
    } else {
        return plan;
    }
    //    The collected walk needs a whole-board picture of the board laid
    //    down (of each way, with the crosses laid down several ways).
    if (crossWays.Any() ? !AllTakeAPicture(crossWays) : WordsLaidDown(plan.Way) == 0) {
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
    plan.CrossWaysAtOnce = threads > 1 && plan.EachCrossItsWay.Any() && OfOneSize(plan.EachCrossItsWay);
    plan.WorkStealing = threads > 1 && plan.ByCross;
    return plan;
}

namespace {

std::string Threads(int n) { return std::to_string(n) + (n == 1 ? " thread" : " threads"); }

std::string DescribeWalk(SearchWalk walk, int threads) {
    switch (walk) {
        case SearchWalk::None:
            return "none (the board cannot be covered)";
        case SearchWalk::Grid:
            return "on the grid, " + Threads(1);
        case SearchWalk::Whole:
            return "whole board, " + Threads(threads);
        case SearchWalk::Collected:
            break;
    }
    return "collected";
}

}  // namespace

std::string DescribePlan(const SearchPlan& plan) {
    std::string text = plan.Mode == SearchMode::ExactSteps ? "every step, " : "";
    if (plan.FellBack) return text + DescribeWalk(plan.Fallback, plan.Threads) + " (the collection was given up)";
    if (plan.Walk != SearchWalk::Collected) return text + DescribeWalk(plan.Walk, plan.Threads);
    if (plan.EachCrossItsWay.Any()) {
        text += "by the X, each X laid down its own way";
    } else {
        if (plan.Way != 0) {
            std::string how;
            for (const auto& [bit, name] : {std::pair{1, "upside down"}, {2, "mirrored"}, {4, "transposed"}})
                if (plan.Way & bit) how += (how.empty() ? "" : " and ") + std::string(name);
            text += "laid down " + how + ", ";
        }
        if (plan.ByCross) text += "by the X, ";
        if (plan.ByClasses) text += "by classes, ";
        if (text.ends_with(", ")) text.resize(text.size() - 2);
        if (text.empty()) text = "as it is";
    }
    return text + ", " + Threads(plan.Threads) + ", sorted";
}
