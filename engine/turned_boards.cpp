// Boards searched laid down another way (turned upside down, mirrored or
// transposed), then reported in the order of the search on the board
// itself. See the block below.
#include "turned_boards.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "classes_cross.h"
#include "lay_down.h"
#include "split_search.h"
#include "tunables.h"
#include "whole_board.h"
#include "whole_walk.h"

/*
 * Boards laid down another way.
 *
 * The search fills the first free square in reading order. How many steps
 * that takes depends much on where it starts and which way it runs: along
 * the long side of a wide board a bad early choice stays undetected for long,
 * and a drawn board may have a wide ragged top and a narrow bottom, or holes
 * that cut a few rows short. The same pruned search on the board turned
 * upside down, mirrored or transposed (BoardTurn) can need a tenth of the
 * steps. ChooseTurn judges the eight ways by a random sample of each one's
 * tree (EstimateSearchCost), the board as it is first: a board whose search
 * is small, or that no other way makes much cheaper, is searched as it is.
 * A search in several threads makes the samples in as many once the search
 * is known not to be small (SampleThreads), each way's while the calling
 * thread lays the next way down, and chooses as it would in one: on the
 * hardest drawn boards, choosing then takes 5 to 6 ms instead of 8 to 10.
 *
 * The tilings of the board laid down are the tilings of the board itself,
 * laid down, provided piece 10 keeps exactly the images of the orientations
 * it has here; the other pieces have all their orientations, a set that
 * turning, mirroring and transposing leave as it is.
 *
 * The search on the board itself would report a tiling when its sequence of
 * (piece, orientation) pairs, one per first free square in reading order,
 * comes next in lexicographic order: at every anchor it tries the pieces in
 * ascending order, and each piece's orientations too. So the tilings are
 * collected first, then sorted by that sequence, and reported one by one as
 * that search would: the grid and the stacks hold each tiling when the host
 * hears of it, the last piece is off again before Stop is looked at.
 *
 * A Stop during the collection still reports the tilings whose place in
 * that order is settled, where the search laid down starts at the board's
 * own first free square (transposed, mostly): every tiling has at that
 * square the piece and orientation its key starts with, and once the
 * collecting search has finished all its branches there below some key, no
 * tiling still to be found comes before a tiling kept with a smaller first
 * entry. So a stopped search reports a beginning of what the whole search
 * would have reported; where the search starts elsewhere, that beginning is
 * empty.
 */

namespace {

// `board` (with the search's piece table) laid down the way kept.Turn says,
// for a collecting walk, and kept set up to keep the walk's tilings; in a
// search by the cross, with `only`, to be made from the crosses of those
// sets alone (named as Crosses names them). Its picture is none where the
// board so laid down takes none.
LaidBoard LayDownToCollect(KeptTilings& kept, const SearchBoard& board, const std::vector<int32_t>* only) {
    LaidBoard laid = LayDown(board, kept.Turn.Way, kept.SymmetryCount > 0 ? &kept.Own : nullptr);
    kept.TakeSlots(laid.Slots, laid.Board.Pieces);
    if (!laid.Picture) return laid;
    if (kept.ByCross) {
        std::vector<int32_t> named;
        kept.Crosses = Crosses(laid.Picture, laid.Slots, kept.Turn, kept.Symmetries, kept.SymmetryCount, &named);
        if (only != nullptr) {
            size_t n = 0;
            for (size_t c = 0; c < named.size(); ++c)
                if (std::find(only->begin(), only->end(), named[c]) != only->end()) kept.Crosses[n++] = kept.Crosses[c];
            kept.Crosses.resize(n);
        }
    }
    // the live board shows the pieces on the board itself, in its table
    kept.MapSlotsBack(board.Pieces);
    return laid;
}

// Collects every tiling of `board` laid down the way kept.Turn says, in
// `jobs` threads; with `only`, see LayDownToCollect. False where the board
// so laid down takes no whole-board picture.
bool CollectTurned(LiveBoard& live, KeptTilings& kept, const SearchBoard& board, int jobs,
                   const std::vector<int32_t>* only = nullptr) {
    const LaidBoard laid = LayDownToCollect(kept, board, only);
    if (!laid.Picture) return false;
    if (jobs > 1)
        CollectSplit(live, laid.Picture, laid.Slots, jobs, kept);
    else
        CollectWhole(live, laid.Picture, laid.Slots, kept);
    return true;
}

// The ways of `crossWays` laid down, each prepared for a part of a split
// search (SplitWay); none where a way does not fit a whole-board picture or
// two ways' pictures differ in size.
std::vector<SplitWay> LayDownEachWay(KeptTilings& kept, const SearchBoard& board, const CrossWays& crossWays) {
    std::vector<SplitWay> ways;
    for (int way = 0; way < 8; ++way) {
        if (crossWays.Classes[way].empty()) continue;
        kept.Turn.Way = way;
        LaidBoard laid = LayDownToCollect(kept, board, &crossWays.Classes[way]);
        if (!laid.Picture || (!ways.empty() && laid.Picture.Words() != ways[0].Picture.Words())) return {};
        ways.push_back({std::move(laid.Picture), laid.Slots, kept, kept.Crosses});
    }
    return ways;
}

// Collects the tilings of a search by the cross with its crosses laid down
// the ways `crossWays` says: `atOnce`, all ways at once in several threads
// (CollectSplitWays), else a way after another. False where a way does not
// fit a whole-board picture.
bool CollectCrossWays(LiveBoard& live, KeptTilings& kept, const SearchBoard& board, int jobs, bool atOnce,
                      const CrossWays& crossWays) {
    if (atOnce) {
        const std::vector<SplitWay> ways = LayDownEachWay(kept, board, crossWays);
        if (ways.empty()) return false;
        CollectSplitWays(live, ways, jobs, kept);
        return true;
    }
    for (int way = 0; way < 8; ++way) {
        if (crossWays.Classes[way].empty()) continue;
        kept.Turn.Way = way;
        if (!CollectTurned(live, kept, board, jobs, &crossWays.Classes[way])) return false;
        if (kept.Failed || !kept.Exhausted) break;
    }
    return true;
}

}  // namespace

namespace {

// The key a tiling starts with when its first piece is in slot `slot` of the
// collecting search, placed at the board's first free square; 0 if unknown.
// (Not by classes: the keys' first image is the board itself.)
int OriginalKey(const KeptTilings& kept, int slot) {
    const int orientation = kept.ImageOrientation[0][slot];
    return orientation == 0 ? 0 : kept.SlotPiece[slot] << KeyPieceShift | orientation;
}

// After a Stop during the collection: how many of the sorted tilings come
// before every tiling not yet found. `firstFree`: the board's first free
// square.
size_t SettledTilings(const KeptTilings& kept, int32_t firstFree) {
    // a tiling found by another piece, or by the cross, is reported as its
    // images, and the walks from the crosses keep no order of the search
    if (kept.SymmetryCount > 0) return 0;
    if (kept.FirstCell < 0 || kept.Turn.Back(kept.FirstCell) != firstFree) return 0;
    int threshold = INT_MAX;
    for (int i = kept.FirstDone; i < kept.SlotCount; ++i) threshold = std::min(threshold, OriginalKey(kept, i));
    size_t n = 0;
    while (n < kept.List.size() && kept.List[n].Key[0] < threshold) ++n;
    return n;
}

}  // namespace

std::optional<SearchEnd> SolveCollected(LiveBoard& live, const SearchBoard& board, const SearchPlan& plan) {
    KeptTilings kept;
    kept.Own = board.Pieces;
    kept.Turn = {plan.Way, board.Width, board.Height};
    kept.WorkStealing = plan.WorkStealing;
    // The piece table of the search on the board itself, set up for a
    // search by the cross or by classes.
    SearchBoard search = board;
    if (plan.ByCross)
        ByCross(kept, board, search.Pieces);
    else if (plan.ByClasses)
        ByAnotherPiece(kept, board, search.Pieces);
    try {
        kept.List.reserve(1 << 12);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    const CrossWays& crossWays = plan.EachCrossItsWay;
    const int64_t placements = PlacementCount;
    // The pieces tried are shown in the search's own orientations, and taken
    // off in them before the report or the fallback.
    std::optional<LiveBoard::Showing> shown;
    shown.emplace(live, search.Pieces);
    CollectingTilings = true;
    const bool collected = crossWays.Any()
                               ? CollectCrossWays(live, kept, search, plan.Threads, plan.CrossWaysAtOnce, crossWays)
                               : CollectTurned(live, kept, search, plan.Threads);
    CollectingTilings = false;
    if (!collected || kept.Failed) {
        // the ordinary search follows, on an empty board
        while (live.Depth() > 0) live.Remove();
        if (kept.Failed || crossWays.Any()) {
            PlacementCount = placements;
            CollectedTilings = 0;
        }
        return std::nullopt;
    }
    std::sort(kept.List.begin(), kept.List.end(), KeyBefore);
    if (kept.ByCross) {
        // a tiling whose cross a symmetry keeps in place is found from that
        // cross as its image too: both stand for the same tilings
        auto same = [](const Tiling& a, const Tiling& b) { return !KeyBefore(a, b) && !KeyBefore(b, a); };
        kept.List.erase(std::unique(kept.List.begin(), kept.List.end(), same), kept.List.end());
        CollectedTilings = static_cast<int64_t>(kept.List.size());
    }
    size_t count = kept.List.size();
    if (!kept.Exhausted) {
        // Stopped while collecting: the settled tilings are reported as
        // usual, and a second Stop ends that too.
        count = SettledTilings(kept, board.FirstFree());
        WithheldTilings = static_cast<int64_t>(kept.List.size() - count);
        // none: the pieces standing at the stop stay, as in any search
        if (count == 0) return SearchEnd::Stopped;
        StopRequested = false;
    }
    while (live.Depth() > 0) live.Remove();
    shown.reset();
    // The report starts from an empty board, and shows the tilings with the
    // board's own orientations.
    OrderedReport report(live);
    if (report.Add(kept.List.data(), kept.List.data() + count) && report.Finish() && kept.Exhausted)
        return SearchEnd::Exhausted;
    return SearchEnd::Stopped;
}
