// Boards wider than tall: searched along their short side, then reported in
// the order of the search on the board itself. See the block below.
#include "wide_boards.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "split_search.h"
#include "whole_board.h"
#include "whole_walk.h"

namespace {

/*
 * Boards wider than tall.
 *
 * A board wider than tall is searched along its short side: the search fills
 * the first free square in reading order, and on a wide board that runs
 * along the long side, where a bad early choice stays undetected for long.
 * On the transposed board (row r, column c becomes row c, column r) the same
 * pruned search needs a fraction of the steps. Its tilings are the tilings
 * of the board itself, transposed, provided piece 10 keeps exactly the
 * transposes of the orientations it has here; the other pieces have all
 * their orientations, a set that transposing leaves as it is.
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
 * that order is settled: every tiling has at the board's first free square
 * the piece and orientation its key starts with, and once the collecting
 * search has finished all its branches at that square below some key, no
 * tiling still to be found comes before a tiling kept with a smaller first
 * entry. So a stopped search reports a beginning of what the whole search
 * would have reported.
 */

// The squares of a shape given by its offsets, transposed, as offsets from
// its own first square in reading order, ascending.
void TransposedShape(const int32_t* offsets, int32_t* out) {
    for (int j = 0; j < 5; ++j) {
        const int32_t row = (offsets[j] + 15) / RowStride, col = offsets[j] - row * RowStride;
        out[j] = col * RowStride + row;
    }
    std::sort(out, out + 5);
    for (int j = 4; j >= 0; --j) out[j] -= out[0];
}

// The same squares untransposed: ascending, from the first.
void SortedShape(const int32_t* offsets, int32_t* out) {
    std::copy(offsets, offsets + 5, out);
    std::sort(out, out + 5);
    for (int j = 4; j >= 0; --j) out[j] -= out[0];
}

// Gives piece 10 the transposes of the orientations it has now, numbered as
// in its full set of eight. False if some transpose is not among them.
bool TransposePiece10() {
    const int count = UsableOrientations(10);
    int32_t wanted[MaxOrientations][5];
    for (int o = 1; o <= count; ++o) TransposedShape(PieceOffsets[10][o], wanted[o - 1]);
    SetDefaultOrientationsOfPiece10();
    int32_t table[MaxOrientations][5];
    int n = 0;
    for (int o = 1; o <= MaxOrientations; ++o) {
        int32_t shape[5];
        SortedShape(PieceOffsets[10][o], shape);
        for (int w = 0; w < count; ++w)
            if (std::equal(shape, shape + 5, wanted[w])) {
                std::copy(shape, shape + 5, table[n++]);
                break;
            }
    }
    for (int o = 1; o <= n; ++o)
        SetOrientation(10, o, table[o - 1][1], table[o - 1][2], table[o - 1][3], table[o - 1][4]);
    return n == count;
}

// Puts the grid, its size and piece 10 back as they were on every way out.
struct SavedBoard {
    int32_t Cells[GridCells];
    int32_t Width = BoardWidth, Height = BoardHeight, Last = LastAnchor;
    int32_t Offsets10[MaxOrientations + 1][5];
    int32_t Count10 = OrientationCount[10];
    SavedBoard() {
        std::copy(std::begin(BoardCells), std::end(BoardCells), Cells);
        std::memcpy(Offsets10, PieceOffsets[10], sizeof Offsets10);
    }
    ~SavedBoard() {
        std::copy(std::begin(Cells), std::end(Cells), BoardCells);
        BoardWidth = Width, BoardHeight = Height, LastAnchor = Last;
        std::memcpy(PieceOffsets[10], Offsets10, sizeof Offsets10);
        OrientationCount[10] = Count10;
    }
};

// Cell r * 30 + c + 1 of the transposed grid is column r, row c of the board.
int32_t TransposedCell(int32_t cell) {
    const int32_t g = cell - 1;
    return Cell(g % RowStride, g / RowStride);
}

// The orientation of `piece` with the squares `shape` (offsets from its first
// square, ascending), among those the search uses; 0 if none.
int OrientationOf(int32_t piece, const int32_t* shape) {
    for (int o = 1; o <= UsableOrientations(piece); ++o)
        if (std::equal(shape, shape + 5, PieceOffsets[piece][o])) return o;
    return 0;
}

}  // namespace

void KeptTilings::TakeSlots(const SlotTable& st) {
    SlotCount = st.SlotCount;
    for (int i = 0; i < st.SlotCount; ++i) {
        SlotPiece[i] = st.SlotPiece[i];
        SlotOrientation[i] = st.SlotOrientation[i];
        const int32_t* o = PieceOffsets[st.SlotPiece[i]][st.SlotOrientation[i]];
        std::copy(o, o + 5, Offsets[i]);
    }
}

bool KeptTilings::Add(const int16_t* cells, const int8_t* slots, int count) {
    Tiling t{};
    if (!Transposed) {
        // the walk placed the pieces in the order of the board itself
        for (int d = 0; d < count; ++d) {
            t.Key[d] = static_cast<uint8_t>(SlotPiece[slots[d]] << KeyPieceShift | SlotOrientation[slots[d]]);
            t.Anchor[d] = cells[d];
        }
        return Keep(t);
    }
    struct Piece {
        int32_t Cells[5];
        int32_t Number;
    } pieces[PieceCount];
    for (int d = 0; d < count; ++d) {
        Piece& p = pieces[d];
        p.Number = SlotPiece[slots[d]];
        for (int j = 0; j < 5; ++j) p.Cells[j] = TransposedCell(cells[d] + Offsets[slots[d]][j]);
        std::sort(p.Cells, p.Cells + 5);
    }
    // Filling the first free square each time places the pieces in the
    // order of their first squares.
    for (int d = 1; d < count; ++d)
        for (int e = d; e > 0 && pieces[e].Cells[0] < pieces[e - 1].Cells[0]; --e) std::swap(pieces[e], pieces[e - 1]);
    for (int d = 0; d < count; ++d) {
        const Piece& p = pieces[d];
        int32_t shape[5];
        SortedShape(p.Cells, shape);
        const int orientation = OrientationOf(p.Number, shape);
        if (orientation == 0) return false;
        t.Key[d] = static_cast<uint8_t>(p.Number << KeyPieceShift | orientation);
        t.Anchor[d] = static_cast<int16_t>(p.Cells[0]);
    }
    return Keep(t);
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

// Collects every tiling of the board on its transposed picture, in `jobs`
// threads. 0: the transposed board does not fit a whole-board picture; else
// the board size in words that was used.
int CollectTransposed(LiveBoard& live, KeptTilings& kept, int jobs) {
    SlotTable st;
    int words = 0;
    {
        SavedBoard saved;
        if (!TransposePiece10()) return 0;
        std::fill(std::begin(BoardCells), std::end(BoardCells), -1);
        for (int r = 0; r < saved.Height; ++r)
            for (int c = 0; c < saved.Width; ++c) BoardCells[Cell(c, r)] = saved.Cells[Cell(r, c)];
        BoardWidth = saved.Height;
        BoardHeight = saved.Width;
        LastAnchor = BoardHeight * RowStride;
        st.Prepare();
        kept.TakeSlots(st);
        words = WholeBoardWords();
        if (words != 0 && !PrepareWholeBoard(st, words, true)) words = 0;
    }
    // The orientations are looked up on the board itself from here on.
    if (words == 0) return 0;
    if (jobs > 1)
        CollectSplit(live, st, words, jobs, kept);
    else
        CollectWhole(live, st, words, kept);
    return words;
}

}  // namespace

bool OrderedReport::Removed() {
    live_.Remove(on_.Key[live_.Depth() - 1] >> KeyPieceShift);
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
        for (int32_t d = live_.Depth(); d < PieceCount && t->Key[d] != 0; ++d) live_.Replay(t->Key[d] >> KeyPieceShift);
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
int OriginalKey(const KeptTilings& kept, int slot) {
    int32_t shape[5];
    TransposedShape(kept.Offsets[slot], shape);
    const int orientation = OrientationOf(kept.SlotPiece[slot], shape);
    return orientation == 0 ? 0 : kept.SlotPiece[slot] << KeyPieceShift | orientation;
}

// After a Stop during the collection: how many of the sorted tilings come
// before every tiling not yet found. `firstFree`: the board's first free
// square.
size_t SettledTilings(const KeptTilings& kept, int32_t firstFree) {
    if (kept.FirstCell < 0 || TransposedCell(kept.FirstCell) != firstFree) return 0;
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

}  // namespace

bool SolveTransposed(LiveBoard& live, int jobs) {
    if (BoardWidth <= BoardHeight) return false;
    KeptTilings kept;
    try {
        kept.List.reserve(1 << 12);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int64_t placements = PlacementCount;
    const int32_t firstFree = FirstFreeSquare();
    CollectingTilings = true;
    const int words = CollectTransposed(live, kept, jobs);
    CollectingTilings = false;
    if (words == 0) return false;
    if (kept.Failed) {
        PlacementCount = placements;
        CollectedTilings = 0;
        return false;
    }
    std::sort(kept.List.begin(), kept.List.end(),
              [](const Tiling& a, const Tiling& b) { return std::memcmp(a.Key, b.Key, sizeof a.Key) < 0; });
    size_t count = kept.List.size();
    if (!kept.Exhausted) {
        // Stopped while collecting: the settled tilings are reported as
        // usual, and a second Stop ends that too.
        count = SettledTilings(kept, firstFree);
        WithheldTilings = static_cast<int64_t>(kept.List.size() - count);
        StopRequested = false;
    }
    {
        OrderedReport report(live);
        if (report.Add(kept.List.data(), kept.List.data() + count)) report.Finish();
    }
    StopRequested = true;
    return true;
}
