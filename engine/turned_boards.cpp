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

// Lays the board down the way kept.Turn says and prepares its picture for
// a collecting walk, and kept to keep the walk's tilings; in a search by the
// cross, with `only`, to be made from the crosses of those sets alone (named
// as Crosses names them). 0: the board so laid down does not fit a
// whole-board picture; else the picture's size in words.
int LayDownToCollect(KeptTilings& kept, SlotTable& st, const std::vector<int32_t>* only) {
    int words = 0;
    {
        SavedBoard saved;
        words = LayDown(saved, kept.Turn, st, kept.SymmetryCount > 0 ? &kept.Own : nullptr);
        kept.TakeSlots(st);
        if (words != 0 && kept.ByCross) {
            std::vector<int32_t> named;
            kept.Crosses = Crosses(st, words, kept.Turn, kept.Symmetries, kept.SymmetryCount, &named);
            if (only != nullptr) {
                size_t n = 0;
                for (size_t c = 0; c < named.size(); ++c)
                    if (std::find(only->begin(), only->end(), named[c]) != only->end())
                        kept.Crosses[n++] = kept.Crosses[c];
                kept.Crosses.resize(n);
            }
        }
    }
    // The orientations are looked up on the board itself from here on.
    if (words != 0) kept.MapSlotsBack();
    return words;
}

// Collects every tiling of the board laid down the way kept.Turn says, in
// `jobs` threads; with `only`, see LayDownToCollect. 0: the board so laid
// down does not fit a whole-board picture; else the picture's size in words.
int CollectTurned(LiveBoard& live, KeptTilings& kept, int jobs, const std::vector<int32_t>* only = nullptr) {
    SlotTable st;
    const int words = LayDownToCollect(kept, st, only);
    if (words == 0) return 0;
    if (jobs > 1)
        CollectSplit(live, st, words, jobs, kept);
    else
        CollectWhole(live, st, words, kept);
    return words;
}

// The ways of `crossWays` laid down, each prepared for a part of a split
// search (SplitWay); none where a way does not fit a whole-board picture or
// two ways' pictures differ in size.
std::vector<SplitWay> LayDownEachWay(KeptTilings& kept, const CrossWays& crossWays, int& words) {
    std::vector<SplitWay> ways;
    words = 0;
    for (int way = 0; way < 8; ++way) {
        if (crossWays.Classes[way].empty()) continue;
        kept.Turn.Way = way;
        SplitWay w;
        const int size = LayDownToCollect(kept, w.Slots, &crossWays.Classes[way]);
        if (size == 0 || (words != 0 && size != words)) return {};
        words = size;
        w.Picture = CopyPicture(words);
        w.ToBoard = kept;
        w.Crosses = kept.Crosses;
        ways.push_back(std::move(w));
    }
    return ways;
}

// Collects the tilings of a search by the cross with its crosses laid down
// the ways `crossWays` says: `atOnce`, all ways at once in several threads
// (CollectSplitWays), else a way after another. 0 where a way does not fit
// a whole-board picture.
int CollectCrossWays(LiveBoard& live, KeptTilings& kept, int jobs, bool atOnce, const CrossWays& crossWays) {
    int words = 0;
    if (atOnce) {
        const std::vector<SplitWay> ways = LayDownEachWay(kept, crossWays, words);
        if (ways.empty()) return 0;
        CollectSplitWays(live, ways, words, jobs, kept);
        return words;
    }
    for (int way = 0; way < 8; ++way) {
        if (crossWays.Classes[way].empty()) continue;
        kept.Turn.Way = way;
        words = CollectTurned(live, kept, jobs, &crossWays.Classes[way]);
        if (words == 0 || kept.Failed || !kept.Exhausted) break;
    }
    return words;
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

int32_t FirstFreeSquare() {
    for (int32_t c = 1; c < GridCells; ++c)
        if (BoardCells[c] == 0) return c;
    return -1;
}

/*
 * The classes of tilings by another piece.
 *
 * On a board with symmetries the search lists one tiling of each class (the
 * tilings the symmetries map onto one another): the symmetry analysis
 * leaves piece 10 only some of its orientations. Any other piece with eight
 * orientations, left one of each set of orientations the symmetries map
 * onto one another, finds one tiling of each class as well, and piece 6
 * mostly in fewer steps: the 8 x 8 board without corners takes 1.73 million
 * placements against 2.54 million, the 8 x 8 with a hole in the middle
 * 157,000 against 216,000. Each tiling so found stands for its images under
 * the symmetries; those with piece 10 in an orientation the analysis allows
 * (every one, where all tilings are listed unreduced) are the tilings the
 * search on the board itself lists, and are kept, to be sorted into its
 * order. The images of a tiling are all different: a symmetry that mapped it
 * onto itself would map each piece onto itself, which a half turn can do to
 * one piece at most (an odd number of squares turned onto themselves holds
 * the centre square) and a mirror to no piece without a mirror symmetry of
 * its own, which every tiling of 60 squares holds. Only on boards of 60
 * squares, whose every tiling holds both pieces. A board laid down another
 * way is searched so too, its class piece laid down with it (LayDown).
 */

}  // namespace

bool ClassesFit() {
    int8_t symmetries[8];
    return OrientationCount[10] > 0 && OrientationCount[10] <= MaxOrientations &&
           OrientationCount[ClassPiece] == MaxOrientations && CountFreeSquares() == 5 * PieceCount &&
           BoardSymmetries(symmetries) >= 2;
}

namespace {

// Sets the piece table up to find the classes by ClassPiece, and kept to
// keep their tilings; false, with nothing changed, where the board does not
// allow it (ClassesFit).
bool ByAnotherPiece(KeptTilings& kept) {
    if (!ClassesFit()) return false;
    const int symmetries = BoardSymmetries(kept.Symmetries);
    kept.SymmetryCount = symmetries;
    int32_t shapes[MaxOrientations][5];
    for (int o = 0; o < MaxOrientations; ++o) SortedShape(PieceOffsets[ClassPiece][o + 1], shapes[o]);
    // the first orientation of each set the symmetries map onto one another
    bool covered[MaxOrientations] = {};
    int32_t keep[MaxOrientations][5];
    int count = 0;
    for (int o = 0; o < MaxOrientations; ++o) {
        if (covered[o]) continue;
        std::copy(shapes[o], shapes[o] + 5, keep[count++]);
        for (int k = 0; k < symmetries; ++k) {
            int32_t image[5];
            TurnedShape(shapes[o], kept.Symmetries[k], false, image);
            for (int p = 0; p < MaxOrientations; ++p)
                if (std::equal(image, image + 5, shapes[p])) covered[p] = true;
        }
    }
    for (int o = 0; o < count; ++o) SetOrientation(ClassPiece, o + 1, keep[o][1], keep[o][2], keep[o][3], keep[o][4]);
    OrientationCount[ClassPiece] = count;
    GivePiece10AllOrientations();
    return true;
}

/*
 * The search by the cross.
 *
 * On a board of 60 squares every tiling holds the cross (CrossPiece, the
 * X). The walk can place it first, at each of its placements in turn, and
 * fill the first free square from there as always. The cross is the piece
 * that fits a leftover region least often: walks that leave it for later
 * try many positions in which no room for it is left. Placed first, it is
 * never waited for. On a symmetric board one placement of each set the
 * symmetries map onto one another stands for them all, as one orientation
 * of the class piece does in a search by classes, and each tiling found is
 * kept as its images in which piece 10 lies as the search on the board
 * itself allows. The 6 x 10 rectangle then takes 290,000 placements instead
 * of 925,000 by classes, the 8 x 8 board with a hole in the middle 36,000
 * instead of 157,000. A tiling whose cross a symmetry keeps in place (on an
 * axis of the board) is found from that cross as its image as well; after
 * the sort the two are one. The walks' tilings come in no order the search
 * on the board itself would know, so a search stopped during the
 * collection reports none (SettledTilings).
 *
 * A walk by the cross tries more placements in vain for each one it makes,
 * so ChooseTurn compares the ways of searching by the placements tried. It
 * offers the cross on every board that allows it, with symmetry or
 * without. The walk from a cross remembers its dead positions before it
 * reaches the cross too, their keys naming the cross (StartTag); on 54
 * drawn boards of 60 squares without symmetry that saved 4 to 14 % of the
 * placements, and only with it did the cross pay there. Chosen where it
 * looks cheapest, the search on those boards took 0.85 times as long in
 * all as by the best other way the estimates found, though between 0.6 and
 * 2.3 times on single boards: the estimates leave out the table of dead
 * positions, whose share differs between the ways. Where they are wrong on
 * a symmetric board, the search takes up to 1.35 times as long as by
 * classes (Rhomp missing corner). A search forced by the cross
 * (PlanChoices::Cross, for the tests) is made on any board that allows it.
 *
 * The walks from different crosses are different searches, and the way of
 * laying the board down that suits one seldom suits them all: on 46 drawn
 * boards of 60 squares, each cross laid down its best way would take 0.6 to
 * 0.7 of the placements of the best way for all. So a large search by the
 * cross samples each cross laid down each way (PlanCrossWays, 8 probes
 * each: 16 or 32 saved at most 2 % of the placements, for twice or four
 * times the time), and the crosses are searched a way at a time (in
 * several threads all at once, see CollectCrossWays), their tilings merged
 * by the sort as ever. On those boards and the bench's, that takes 0.66
 * of the placements of the best single way for all crosses, and never more
 * (blob-60-g 3.1 million instead of 7.4 million). To keep choosing cheap,
 * such a plan samples each way only from the first free square, not by the
 * cross on the whole board, and samples those ways again only where the
 * plan does not look much cheaper at once (blob-60-b: choosing takes 10 ms
 * instead of 15; blob-60-e, which needs the second samples, 16 ms). A symmetric board, whose classes make
 * the way from the first free square cheap, is mostly left to that: the
 * estimates leave out the table of dead positions, and the Sloping haert
 * so planned took 1.02 million placements against 649,000 by classes.
 */

// Sets the piece table and kept up for a search by the cross.
void ByCross(KeptTilings& kept) {
    kept.ByCross = true;
    kept.SymmetryCount = BoardSymmetries(kept.Symmetries);
    GivePiece10AllOrientations();
}

}  // namespace

bool CrossFits() {
    int left = 0;
    for (int p = 1; p <= PieceCount; ++p)
        if (OrientationCount[p] > 0) ++left;
    return OrientationCount[10] <= MaxOrientations && OrientationCount[CrossPiece] == 1 &&
           CountFreeSquares() == 5 * left;
}

CrossWays DealtCrossWays() {
    CrossWays dealt;
    int8_t symmetries[8];
    const int symmetryCount = BoardSymmetries(symmetries);
    const SavedBoard saved;
    const BoardTurn asItIs{0, saved.Width, saved.Height};
    SlotTable slots;
    const int words = LayDown(saved, asItIs, slots);
    if (words == 0) return dealt;
    std::vector<int32_t> named;
    Crosses(slots, words, asItIs, symmetries, symmetryCount, &named);
    for (size_t c = 0; c < named.size(); ++c) dealt.Classes[c % 8].push_back(named[c]);
    return dealt;
}

bool SolveCollected(LiveBoard& live, const SearchPlan& plan) {
    KeptTilings kept;
    kept.Own.Take();
    // However the search ends, the piece table is the board's own again.
    struct GiveBack {
        const OrientationTable& own;
        ~GiveBack() { own.Give(); }
    } giveBack{kept.Own};
    kept.Turn = {plan.Way, BoardWidth, BoardHeight};
    kept.WorkStealing = plan.WorkStealing;
    const CrossWays& crossWays = plan.EachCrossItsWay;
    if (plan.ByCross)
        ByCross(kept);
    else if (plan.ByClasses)
        ByAnotherPiece(kept);
    try {
        kept.List.reserve(1 << 12);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int64_t placements = PlacementCount;
    const int32_t firstFree = FirstFreeSquare();
    CollectingTilings = true;
    const int words = crossWays.Any() ? CollectCrossWays(live, kept, plan.Threads, plan.CrossWaysAtOnce, crossWays)
                                      : CollectTurned(live, kept, plan.Threads);
    CollectingTilings = false;
    if (words == 0 || kept.Failed) {
        // the ordinary search follows, on an empty board
        while (live.Depth() > 0) live.Remove();
        if (kept.Failed || crossWays.Any()) {
            PlacementCount = placements;
            CollectedTilings = 0;
        }
        return false;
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
        count = SettledTilings(kept, firstFree);
        WithheldTilings = static_cast<int64_t>(kept.List.size() - count);
        if (count == 0) return true;  // none: the pieces standing at the stop stay, as in any search
        StopRequested = false;
    }
    // The report starts from an empty board, and shows the tilings with the
    // board's own orientations.
    while (live.Depth() > 0) live.Remove();
    kept.Own.Give();
    {
        OrderedReport report(live);
        if (report.Add(kept.List.data(), kept.List.data() + count)) report.Finish();
    }
    return true;
}
