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

#include "split_search.h"
#include "tunables.h"
#include "whole_board.h"
#include "whole_walk.h"

namespace {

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

// Row and column of a shape's square given by its offset from the first, or
// from any square of the shape: the offset may be negative, so the row is
// rounded down, not toward zero.
void OffsetToRowColumn(int32_t offset, int32_t& row, int32_t& column) {
    const int32_t shifted = offset + RowStride / 2;
    row = shifted >= 0 ? shifted / RowStride : -((RowStride - 1 - shifted) / RowStride);
    column = offset - row * RowStride;
}

// A square of a shape given by its offset, laid down the way `way`
// (BoardTurn), or, with `back`, from the grid walked back to the board.
int32_t TurnedOffset(int32_t offset, int way, bool back) {
    int32_t row, column;
    OffsetToRowColumn(offset, row, column);
    if (back && (way & 4)) std::swap(row, column);
    if (way & 1) row = -row;
    if (way & 2) column = -column;
    if (!back && (way & 4)) std::swap(row, column);
    return row * RowStride + column;
}

// The squares of a shape given by its offsets, so laid down, as offsets
// from its own first square in reading order, ascending.
void TurnedShape(const int32_t* offsets, int way, bool back, int32_t* out) {
    for (int j = 0; j < 5; ++j) out[j] = TurnedOffset(offsets[j], way, back);
    std::sort(out, out + 5);
    for (int j = 4; j >= 0; --j) out[j] -= out[0];
}

// The same squares as they are: ascending, from the first.
void SortedShape(const int32_t* offsets, int32_t* out) {
    std::copy(offsets, offsets + 5, out);
    std::sort(out, out + 5);
    for (int j = 4; j >= 0; --j) out[j] -= out[0];
}

// The piece whose orientations a search by classes holds to one of each set
// the board's symmetries map onto one another (ByAnotherPiece).
constexpr int ClassPiece = 6;

// Gives `piece` the images, laid down the way `way`, of the orientations it
// has now, numbered as in `full`, its set of eight. False if some image is
// not among them.
bool TurnPiece(int piece, int way, const int32_t (*full)[5]) {
    const int count = UsableOrientations(piece);
    int32_t wanted[MaxOrientations][5];
    for (int o = 1; o <= count; ++o) TurnedShape(PieceOffsets[piece][o], way, false, wanted[o - 1]);
    int32_t table[MaxOrientations][5];
    int n = 0;
    for (int o = 1; o <= MaxOrientations; ++o) {
        int32_t shape[5];
        SortedShape(full[o], shape);
        for (int w = 0; w < count; ++w)
            if (std::equal(shape, shape + 5, wanted[w])) {
                std::copy(shape, shape + 5, table[n++]);
                break;
            }
    }
    for (int o = 1; o <= n; ++o)
        SetOrientation(piece, o, table[o - 1][1], table[o - 1][2], table[o - 1][3], table[o - 1][4]);
    return n == count;
}

// Piece 10's set of eight, its defaults, into `out`; the piece table stays
// as it is.
void DefaultsOfPiece10(int32_t (*out)[5]) {
    int32_t now[MaxOrientations + 1][5];
    std::memcpy(now, PieceOffsets[10], sizeof now);
    SetDefaultOrientationsOfPiece10();
    std::memcpy(out, PieceOffsets[10], sizeof now);
    std::memcpy(PieceOffsets[10], now, sizeof now);
}

// Gives piece 10 its eight orientations, in their default order: a search
// by classes by another piece, or by the cross, holds none of them back.
void GivePiece10AllOrientations() {
    SetDefaultOrientationsOfPiece10();
    OrientationCount[10] = MaxOrientations;
}

// Puts the grid, its size and the piece table back as they were on every
// way out.
struct SavedBoard {
    int32_t Cells[GridCells];
    int32_t Width = BoardWidth, Height = BoardHeight, Last = LastAnchor;
    OrientationTable Pieces;
    SavedBoard() {
        std::copy(std::begin(BoardCells), std::end(BoardCells), Cells);
        Pieces.Take();
    }
    ~SavedBoard() {
        std::copy(std::begin(Cells), std::end(Cells), BoardCells);
        BoardWidth = Width, BoardHeight = Height, LastAnchor = Last;
        Pieces.Give();
    }
};

// Lays the saved board down in the grid the way `turn` says, piece 10 with
// it, and the class piece (ClassPiece) too when `classes` holds the board's
// own piece table of a search by classes; prepares `slots` and the
// whole-board picture for the pruned walk. The picture's size in words, or 0
// when the board so laid down takes none.
int LayDown(const SavedBoard& saved, const BoardTurn& turn, SlotTable& slots,
            const OrientationTable* classes = nullptr) {
    int32_t defaults[MaxOrientations + 1][5];
    DefaultsOfPiece10(defaults);
    if (!TurnPiece(10, turn.Way, defaults)) return 0;
    if (classes != nullptr && !TurnPiece(ClassPiece, turn.Way, classes->Offsets[ClassPiece])) return 0;
    std::fill(std::begin(BoardCells), std::end(BoardCells), -1);
    for (int r = 0; r < saved.Height; ++r)
        for (int c = 0; c < saved.Width; ++c) {
            const int32_t cell = Cell(r, c);
            BoardCells[turn.Walked(cell)] = saved.Cells[cell];
        }
    BoardWidth = turn.Way & 4 ? saved.Height : saved.Width;
    BoardHeight = turn.Way & 4 ? saved.Width : saved.Height;
    LastAnchor = BoardHeight * RowStride;
    slots.PrepareSlots();
    const int words = WholeBoardWords();
    return words != 0 && PrepareWholeBoard(slots, words, true) ? words : 0;
}

}  // namespace

void OrientationTable::Take() {
    std::memcpy(Offsets, PieceOffsets, sizeof Offsets);
    std::copy(std::begin(OrientationCount), std::end(OrientationCount), Count);
}

void OrientationTable::Give() const {
    std::memcpy(PieceOffsets, Offsets, sizeof Offsets);
    std::copy(std::begin(Count), std::end(Count), OrientationCount);
}

int OrientationTable::Of(int32_t piece, const int32_t* shape) const {
    for (int o = 1; o <= std::clamp<int32_t>(Count[piece], 0, MaxOrientations); ++o)
        if (std::equal(shape, shape + 5, Offsets[piece][o])) return o;
    return 0;
}

int32_t BoardTurn::Walked(int32_t cell) const {
    const int32_t g = cell - 1;
    int32_t r = g / RowStride, c = g % RowStride;
    if (Way & 1) r = Height - 1 - r;
    if (Way & 2) c = Width - 1 - c;
    return Way & 4 ? Cell(c, r) : Cell(r, c);
}

int32_t BoardTurn::Back(int32_t cell) const {
    const int32_t g = cell - 1;
    int32_t r = g / RowStride, c = g % RowStride;
    if (Way & 4) std::swap(r, c);
    if (Way & 1) r = Height - 1 - r;
    if (Way & 2) c = Width - 1 - c;
    return Cell(r, c);
}

void KeptTilings::TakeSlots(const SlotTable& st) {
    SlotCount = st.SlotCount;
    for (int i = 0; i < st.SlotCount; ++i) {
        SlotPiece[i] = st.SlotPiece[i];
        SlotOrientation[i] = st.SlotOrientation[i];
        const int32_t* o = PieceOffsets[st.SlotPiece[i]][st.SlotOrientation[i]];
        std::copy(o, o + 5, Offsets[i]);
    }
}

void KeptTilings::MapSlotsBack() {
    // the orientations of the table the walk shows its pieces with: the
    // board's own, or the one set up for a search by classes
    OrientationTable shown;
    shown.Take();
    for (int i = 0; i < SlotCount; ++i) {
        int32_t shape[5];
        TurnedShape(Offsets[i], Turn.Way, true, shape);
        BoardOrientation[i] = static_cast<int8_t>(shown.Of(SlotPiece[i], shape));
    }
    // An image's shape does not depend on where the piece lies: the
    // orientations and first squares of the keys are looked up once here,
    // not per tiling. (The symmetries start with way 0, the board itself.)
    for (int k = 0; k < std::max(SymmetryCount, 1); ++k) {
        const int symmetry = SymmetryCount > 0 ? Symmetries[k] : 0;
        for (int i = 0; i < SlotCount; ++i) {
            int32_t image[5], shape[5];
            for (int j = 0; j < 5; ++j)
                image[j] = TurnedOffset(TurnedOffset(Offsets[i][j], Turn.Way, true), symmetry, false);
            ImageFirst[k][i] = static_cast<int8_t>(std::min_element(image, image + 5) - image);
            SortedShape(image, shape);
            ImageOrientation[k][i] = static_cast<int8_t>(Own.Of(SlotPiece[i], shape));
        }
    }
}

void KeptTilings::OnBoard(int32_t cell, int slot, int32_t& anchor, int32_t& orientation) const {
    anchor = Turn.Back(cell + Offsets[slot][ImageFirst[0][slot]]);
    orientation = BoardOrientation[slot];
}

bool KeptTilings::Add(const int16_t* cells, const int8_t* slots, int count) {
    if (Turn.Way == 0 && SymmetryCount == 0) {
        // the walk placed the pieces in the order of the board itself
        Tiling t{};
        for (int d = 0; d < count; ++d) {
            t.Key[d] = static_cast<uint8_t>(SlotPiece[slots[d]] << KeyPieceShift | SlotOrientation[slots[d]]);
            t.Anchor[d] = cells[d];
        }
        return Keep(t);
    }
    // Each image (the board itself where not searched by classes) with its
    // pieces in the order of their first squares there, as filling the first
    // free square each time places them. An image is kept if piece 10 lies
    // in it as the search on the board itself allows.
    for (int k = 0; k < std::max(SymmetryCount, 1); ++k) {
        const BoardTurn onto{SymmetryCount > 0 ? Symmetries[k] : 0, Turn.Width, Turn.Height};
        Tiling t{};
        bool allowed = true;
        for (int d = 0; d < count; ++d) {
            const int slot = slots[d];
            const int orientation = ImageOrientation[k][slot];
            if (orientation == 0) {
                // a shape not searched on the board itself: the tiling
                // cannot be kept, unless it is piece 10 in another image
                if (SymmetryCount == 0 || SlotPiece[slot] != 10) return false;
                allowed = false;
                break;
            }
            const int16_t anchor =
                static_cast<int16_t>(onto.Walked(Turn.Back(cells[d] + Offsets[slot][ImageFirst[k][slot]])));
            int e = d;
            for (; e > 0 && t.Anchor[e - 1] > anchor; --e) t.Anchor[e] = t.Anchor[e - 1], t.Key[e] = t.Key[e - 1];
            t.Anchor[e] = anchor;
            t.Key[e] = static_cast<uint8_t>(SlotPiece[slot] << KeyPieceShift | orientation);
        }
        if (allowed && !Keep(t)) return false;
    }
    return true;
}

bool KeyBefore(const Tiling& a, const Tiling& b) {
    // the keys' bytes in order, as two numbers: a call of memcmp per
    // comparison took a good share of sorting thousands of tilings
    static_assert(sizeof a.Key == 12);
    uint64_t a8, b8;
    uint32_t a4, b4;
    std::memcpy(&a8, a.Key, 8), std::memcpy(&b8, b.Key, 8);
    if (a8 != b8) return __builtin_bswap64(a8) < __builtin_bswap64(b8);
    std::memcpy(&a4, a.Key + 8, 4), std::memcpy(&b4, b.Key + 8, 4);
    return __builtin_bswap32(a4) < __builtin_bswap32(b4);
}

bool KeptTilings::Keep(const Tiling& t) {
    if (List.size() >= MaxKeptTilings) return false;
    try {
        List.push_back(t);
    } catch (const std::bad_alloc&) {
        return false;
    }
    CollectedTilings = static_cast<int64_t>(List.size());
    return true;
}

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

bool OrderedReport::Removed() {
    live_.Remove();
    return !StopRequested;
}

bool OrderedReport::Add(const Tiling* begin, const Tiling* end) {
    for (const Tiling* t = begin; t != end; ++t) {
        // the pieces this tiling shares with the one before stay on the board
        int32_t same = 0;
        while (same < live_.Depth() && t->Key[same] == on_.Key[same]) ++same;
        while (live_.Depth() > same)
            if (!Removed()) return false;
        on_ = *t;
        for (int32_t d = live_.Depth(); d < PieceCount && t->Key[d] != 0; ++d) live_.Replay();
        live_.ReportSolution();
        if (StopRequested) {
            if (live_.Depth() > 0) Removed();
            return false;
        }
        if (live_.Depth() > 0 && !Removed()) return false;
    }
    return true;
}

bool OrderedReport::Finish() {
    while (live_.Depth() > 0)
        if (!Removed()) return false;
    return true;
}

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

int BoardSymmetries(int8_t* out);

// The cost given to a way that takes no whole-board picture.
constexpr double NoPicture = 1e300;

}  // namespace

namespace {

// A sample of the walk from one cross (named as Crosses names it) laid
// down one way.
struct CrossSample {
    int Way;
    int32_t Name;
    double Cost;
};

// Sets `plan` to lay each cross down the way whose walk from it looks
// cheapest, judged by `samples`, the first of the ways where two look as
// cheap; the sum of those estimates.
double PlanCrossWays(const std::deque<CrossSample>& samples, CrossWays& plan) {
    std::vector<int32_t> classes, wayOf;
    std::vector<double> least;
    for (const CrossSample& sample : samples) {
        const size_t at = std::find(classes.begin(), classes.end(), sample.Name) - classes.begin();
        if (at == classes.size()) {
            classes.push_back(sample.Name);
            wayOf.push_back(sample.Way);
            least.push_back(sample.Cost);
        } else if (sample.Cost < least[at]) {
            wayOf[at] = sample.Way;
            least[at] = sample.Cost;
        }
    }
    for (auto& c : plan.Classes) c.clear();
    double total = 0;
    for (size_t c = 0; c < classes.size(); ++c) {
        plan.Classes[wayOf[c]].push_back(classes[c]);
        total += least[c];
    }
    return total;
}

}  // namespace

int ChooseTurn(bool* cross, CrossWays* crossWays, int jobs) {
    const SavedBoard saved;
    int8_t symmetries[8];
    const int symmetryCount = cross != nullptr ? BoardSymmetries(symmetries) : 0;
    if (cross != nullptr) *cross = false;
    if (crossWays != nullptr) *crossWays = {};
    // The search runs best along the short side (the frontier of the filled
    // part stays short): the ways that leave the board more than a column
    // wider than tall are left out, and the first way, the one taken unless
    // another looks much cheaper, is the board as it is or, if it is wider
    // than tall, transposed. Of the rest, those that give the same picture
    // as one before (on a symmetric board) are left out too: they make the
    // same search, give or take piece 10.
    std::vector<int> ways;
    std::vector<std::vector<bool>> pictures;
    for (int i = 0; i < 8; ++i) {
        const int way = saved.Width > saved.Height ? i ^ 4 : i;
        const BoardTurn turn{way, saved.Width, saved.Height};
        const int32_t width = way & 4 ? saved.Height : saved.Width, height = way & 4 ? saved.Width : saved.Height;
        if (width > height + 1) continue;
        std::vector<bool> picture{width < height};
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) picture.push_back(saved.Cells[turn.Back(Cell(r, c))] == 0);
        if (std::find(pictures.begin(), pictures.end(), picture) != pictures.end()) continue;
        pictures.push_back(std::move(picture));
        ways.push_back(way);
    }
    // and, where allowed, each way searched by the cross (on a symmetric
    // board, the cross also stands for its images: see ByCross)
    std::vector<bool> byCross(ways.size(), false);
    if (cross != nullptr)
        for (size_t w = 0, n = ways.size(); w < n; ++w) ways.push_back(ways[w]), byCross.push_back(true);
    if (ways.size() < 2) return ways.empty() ? 0 : ways[0];

    // A way that takes no whole-board picture counts as the dearest:
    // searched on the grid, it is far slower per step than any other.
    std::vector<double> costs(ways.size());
    std::vector<int> probes(ways.size());
    // The way last laid down, the piece table it was laid down from, and
    // what that gave. A way sampled again from the same table takes them as
    // they are: on a board whose piece 10 has all its orientations, each way
    // searched by the cross and from the first free square, and each cross
    // of a plan. On a drawn board of 60 squares without symmetry, laying the
    // ways down took two thirds of the time of choosing.
    int laidWay = -1, words = 0;
    OrientationTable laidFrom;
    SlotTable slots;
    // Lays the board down `way` from the piece table in place, unless it is
    // so already. LayDown turns the pieces of the table in place: each way
    // starts from the board's own, with piece 10 as the search by the cross
    // has it where that is sampled.
    bool pictureTaken = false;  // by the sampling threads, see ask
    auto lay = [&](int way, bool allOrientations) {
        saved.Pieces.Give();
        if (allOrientations) GivePiece10AllOrientations();
        OrientationTable from;
        from.Take();
        if (way == laidWay && std::memcmp(&from, &laidFrom, sizeof from) == 0) return;
        words = LayDown(saved, BoardTurn{way, saved.Width, saved.Height}, slots);
        laidWay = way;
        laidFrom = from;
        pictureTaken = false;
    };
    // The samples asked for, and the threads that make them: one at first,
    // and once the search is known not to be small, `jobs` (starting them
    // costs more than a small search's samples take). A way's figure takes
    // its samples in once they are all made (gather), in the order they
    // were asked for, so that it is what they give made one after another.
    struct Asked {
        size_t Way;
        int Probes;
        double Cost;
    };
    std::deque<Asked> asked;
    std::deque<CrossSample> crossSamples;
    std::vector<int> askedProbes(ways.size());  // probes with those asked for
    // (declared after what its samples write into: it ends first, dropping
    // those not made, on any way out)
    std::optional<SampleThreads> threads(std::in_place, 1);
    auto estimate = [&](int count, uint64_t seed, const std::vector<FirstPlacement>* crosses, double* cost) {
        if (!pictureTaken) threads->TakePicture(slots, words);
        pictureTaken = true;
        threads->Estimate(count, seed, crosses, cost);
    };
    auto ask = [&](size_t w, int count) {
        lay(ways[w], byCross[w]);
        const uint64_t seed = 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(ways[w] * 4099 + askedProbes[w]);
        askedProbes[w] += count;
        asked.push_back({w, count, NoPicture});
        if (words == 0) return;
        if (byCross[w]) {
            const std::vector<FirstPlacement> crosses =
                Crosses(slots, words, BoardTurn{ways[w], saved.Width, saved.Height}, symmetries, symmetryCount);
            estimate(count, seed, &crosses, &asked.back().Cost);
        } else {
            estimate(count, seed, nullptr, &asked.back().Cost);
        }
    };
    // each cross of the plain way `w` laid down that way, for a plan
    // (PlanCrossWays)
    auto askCrosses = [&](size_t w) {
        lay(ways[w], true);
        if (words == 0) return;
        const BoardTurn turn{ways[w], saved.Width, saved.Height};
        std::vector<int32_t> named;
        const std::vector<FirstPlacement> crosses = Crosses(slots, words, turn, symmetries, symmetryCount, &named);
        for (size_t c = 0; c < crosses.size(); ++c) {
            const std::vector<FirstPlacement> one{crosses[c]};
            const uint64_t seed = 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(ways[w] * 4099 + named[c] * 7919);
            crossSamples.push_back({ways[w], named[c], 0});
            estimate(CrossProbes, seed, &one, &crossSamples.back().Cost);
        }
    };
    auto gather = [&] {
        threads->Wait();
        for (const Asked& a : asked) {
            costs[a.Way] = (costs[a.Way] * probes[a.Way] + a.Cost * a.Probes) / (probes[a.Way] + a.Probes);
            probes[a.Way] += a.Probes;
        }
        asked.clear();
    };
    auto sample = [&](size_t w, int count) {
        ask(w, count);
        gather();
    };
    // A small search is made the first way, or by the cross the first way
    // where that looks much cheaper.
    const bool anyCross = byCross.back();
    const size_t firstCross = ways.size() / 2;
    sample(0, FirstProbes);
    if (anyCross) sample(firstCross, FirstProbes);
    if (costs[0] < SmallSearch) {
        if (anyCross) *cross = costs[firstCross] < costs[0];
        return ways[0];
    }
    if (anyCross && costs[firstCross] < SmallSearch) {
        *cross = true;
        return ways[0];
    }
    if (jobs > 1) {
        threads.emplace(jobs);
        pictureTaken = false;  // the new threads have none
    }
    // A large search by the cross lays each cross down its own way: the
    // ways are then judged from the first free square alone, against that.
    const bool plan = crossWays != nullptr && anyCross && std::min(costs[0], costs[firstCross]) >= PlanFrom;
    // each way from the first free square, then by the cross, where the
    // second may take the first's picture; or, for a plan, its crosses
    std::vector<size_t> order;
    for (size_t w = 0; w < ways.size() - (anyCross ? firstCross : 0); ++w) {
        order.push_back(w);
        if (anyCross && !plan) order.push_back(w + firstCross);
    }
    for (size_t w : order) {
        if (probes[w] == 0) ask(w, FirstProbes);
        if (plan) askCrosses(w);
    }
    gather();
    auto cheapest = [&] {
        size_t best = 0;
        for (size_t w : order)
            if (costs[w] < costs[best]) best = w;
        return best;
    };
    const double least = costs[cheapest()];
    if (least >= NoPicture) return ways[0];
    // The crosses laid down each way are taken at once where they look much
    // cheaper than the first samples of the other ways, which the second
    // samples seldom make cheaper still: choosing then takes two thirds of
    // the time or less (blob-60-b 10 ms instead of 15).
    double planned = NoPicture;
    if (plan) {
        planned = PlanCrossWays(crossSamples, *crossWays) * PlanMuchSmaller;
        if (planned < least) {
            *cross = true;
            return ways[0];
        }
    }
    // The first way is always sampled again: it is what another must beat.
    auto contender = [&](size_t w) { return w == 0 || costs[w] <= least * Contender; };
    int contenders = 0;
    for (size_t w : order) contenders += contender(w);
    const int more = static_cast<int>(std::min<double>(MoreProbes, least / TriesPerProbe / contenders));
    if (more > 0) {
        for (size_t w : order)
            if (contender(w)) ask(w, more);
        gather();
    }
    size_t best = cheapest();
    while (more > 0 && probes[best] < FirstProbes + more) {
        sample(best, more);
        best = cheapest();
    }
    if (!byCross[best] && costs[best] * MuchSmaller >= costs[0]) best = 0;
    if (plan) {
        if (planned < costs[best]) {
            *cross = true;
            return ways[0];
        }
        *crossWays = {};
    }
    if (cross != nullptr) *cross = byCross[best];
    return ways[best];
}

namespace {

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

// The ways (BoardTurn) that lay the board in the grid onto itself, way 0
// first; their number.
int BoardSymmetries(int8_t* out) {
    int n = 0;
    for (int way = 0; way < 8; ++way) {
        if ((way & 4) && BoardWidth != BoardHeight) continue;
        const BoardTurn turn{way, BoardWidth, BoardHeight};
        bool same = true;
        for (int r = 0; r < BoardHeight && same; ++r)
            for (int c = 0; c < BoardWidth && same; ++c)
                same = (BoardCells[Cell(r, c)] == 0) == (BoardCells[turn.Walked(Cell(r, c))] == 0);
        if (same) out[n++] = static_cast<int8_t>(way);
    }
    return n;
}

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
 * by the sort as ever. On those boards and the bench's, 0.66
 * of the placements of the way chosen before, and none more (blob-60-g 3.1
 * million instead of 7.4 million). Choosing mostly takes less time than
 * before (blob-60-b 10 ms instead of 15): the whole-board searches by the
 * cross are no longer sampled, and the ways from the first free square are
 * sampled again only where the plan does not look much cheaper at once
 * (blob-60-e, 16 ms instead of 11). A symmetric board, whose classes make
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
    return OrientationCount[10] > 0 && OrientationCount[10] <= MaxOrientations && OrientationCount[CrossPiece] == 1 &&
           CountFreeSquares() == 5 * PieceCount;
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
        if (count == 0) {
            // none: the pieces standing at the stop stay, as in any search
            StopRequested = true;
            return true;
        }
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
    StopRequested = true;
    return true;
}
