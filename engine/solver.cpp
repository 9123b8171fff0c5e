#include "solver.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

int32_t SolutionCount;
bool StopRequested;
bool PieceUsed[PieceCount + 1];
int32_t AnchorStack[PieceCount + 1];
int32_t PieceStack[PieceCount + 1];
int32_t OrientationStack[PieceCount + 1];
int64_t PlacementCount;

// Live-picture and event depths: the first three pieces are drawn, and events
// are let through when a removal leaves fewer than six pieces standing, which
// is often enough for Stop to feel immediate and rare enough to cost nothing.
constexpr int32_t PaintDepth = 3;
constexpr int32_t MessageDepth = 6;

namespace {

__extension__ typedef unsigned __int128 Bits128;

/*
 * The search keeps a second picture of the grid next to BoardCells: one bit
 * per cell, set when the cell is not free. Cell c is bit c + Pad, so the
 * flood fill may look one row above the first row without leaving the array.
 *
 * Every piece offset is 0..120, so the squares an orientation would cover,
 * seen from its anchor, fit in 128 bits. The fit test is then one AND of the
 * 128 bits from the anchor on against that orientation's mask, and the scan
 * for the next free square counts trailing zeros of the inverted words.
 *
 * BoardCells stays the grid the window paints and the solutions file reads;
 * both pictures are written together.
 */
constexpr int Pad = 64;
constexpr int OccWords = 20;
// A free bit after the grid: the scan for a free square always ends there at
// the latest, so it needs no bound of its own.
constexpr int32_t SentinelCell = 1100;
// Anchors stay below this, so a 128-bit window never reaches past the grid
// even for a grid that is taller than allowed. 29 rows end at 870.
constexpr int32_t ScanLimit = 870;

// Every allowed orientation gets a slot, numbered in the order the search
// tries them: piece 1's orientations first, then piece 2's, and so on. The
// pieces' 63 orientations at most fit one 64-bit set.
constexpr int MaxSlots = 64;
constexpr int MaxNeighbours = 16;

// The flood fill marks cells from one row above the grid to one row below.
constexpr int MarkPad = 32;
constexpr int MarkCells = GridCells + 2 * MarkPad + 40;

// A flood fill from the piece just placed stops after this many squares; a
// larger region is settled by counting (see RegionsStayWhole).
constexpr int FloodCap = 12;
constexpr int Capped = -1;
constexpr int Joined = -2;

struct Search {
    uint64_t Occ[OccWords];

    int SlotCount = 0;
    int8_t SlotPiece[MaxSlots];
    int8_t SlotOrientation[MaxSlots];
    Bits128 Mask[MaxSlots];               // the five squares, seen from the anchor
    uint64_t PieceSlots[PieceCount + 1];  // the slots of each piece
    // Indexed by the cells at offsets 1..3 and 28..32 of the window: the slots
    // none of whose squares there is taken. Most orientations fail on one of
    // those cells, so the full test runs only for the few that are left.
    uint64_t Candidates[256];
    // Free-able neighbours of each orientation's squares, as offsets from the
    // anchor. Cells before the anchor are always taken and left out.
    int8_t NeighbourCount[MaxSlots];
    int16_t Neighbours[MaxSlots][MaxNeighbours];

    uint32_t Mark[MarkCells];
    uint32_t Stamp = 0;
    int16_t Queue[GridCells];

    bool Taken(int32_t cell) const {
        const int b = cell + Pad;
        return (Occ[b >> 6] >> (b & 63)) & 1;
    }

    // The 128 cells from `anchor` on; bit k is cell anchor + k.
    Bits128 Window(int32_t anchor) const {
        const int b = anchor + Pad, w = b >> 6, s = b & 63;
        const Bits128 low = static_cast<Bits128>(Occ[w + 1]) << 64 | Occ[w];
        // two shifts, so that s = 0 shifts out everything instead of nothing
        return low >> s | (static_cast<Bits128>(Occ[w + 2]) << 64) << (64 - s);
    }

    // Takes or frees the squares of `mask` seen from `anchor`.
    void Flip(int32_t anchor, Bits128 mask) {
        const int b = anchor + Pad, w = b >> 6, s = b & 63;
        const Bits128 low = mask << s;
        Occ[w] ^= static_cast<uint64_t>(low);
        Occ[w + 1] ^= static_cast<uint64_t>(low >> 64);
        Occ[w + 2] ^= static_cast<uint64_t>((mask >> 64) >> (64 - s));
    }

    // The first free cell at or after `cell`.
    int32_t NextFree(int32_t cell) const {
        const int b = cell + Pad;
        int w = b >> 6;
        uint64_t free = ~Occ[w] & (~uint64_t{0} << (b & 63));
        while (free == 0) free = ~Occ[++w];
        return w * 64 + std::countr_zero(free) - Pad;
    }

    static int CandidateIndex(Bits128 window) {
        const auto w = static_cast<uint64_t>(window);
        return static_cast<int>((w >> 1 & 7) | (w >> 28 & 31) << 3);
    }

    void Prepare(int32_t scanEnd, bool blockBeyondScan) {
        for (uint64_t& w : Occ) w = ~uint64_t{0};
        for (int32_t c = 0; c < GridCells; ++c)
            if (BoardCells[c] == 0 && (!blockBeyondScan || (c >= 1 && c < scanEnd)))
                Occ[(c + Pad) >> 6] &= ~(uint64_t{1} << ((c + Pad) & 63));
        Occ[(SentinelCell + Pad) >> 6] &= ~(uint64_t{1} << ((SentinelCell + Pad) & 63));

        SlotCount = 0;
        PieceSlots[0] = 0;
        for (int p = 1; p <= PieceCount; ++p) {
            PieceSlots[p] = 0;
            const int count = std::clamp<int32_t>(OrientationCount[p], 0, 8);
            for (int o = 1; o <= count && SlotCount < MaxSlots; ++o) {
                const int i = SlotCount++;
                SlotPiece[i] = static_cast<int8_t>(p);
                SlotOrientation[i] = static_cast<int8_t>(o);
                PieceSlots[p] |= uint64_t{1} << i;
                const int32_t* offs = PieceOffsets[p][o];
                Mask[i] = 0;
                for (int k = 0; k < 5; ++k) Mask[i] |= static_cast<Bits128>(1) << (offs[k] & 127);
                int n = 0;
                for (int k = 0; k < 5; ++k)
                    for (int32_t d : {1, -1, RowStride, -RowStride}) {
                        const int32_t nb = offs[k] + d;
                        bool inPiece = false;
                        for (int j = 0; j < 5; ++j) inPiece |= offs[j] == nb;
                        bool seen = false;
                        for (int j = 0; j < n; ++j) seen |= Neighbours[i][j] == nb;
                        if (nb > 0 && !inPiece && !seen && n < MaxNeighbours)
                            Neighbours[i][n++] = static_cast<int16_t>(nb);
                    }
                std::sort(Neighbours[i], Neighbours[i] + n);
                NeighbourCount[i] = static_cast<int8_t>(n);
            }
        }
        for (int index = 0; index < 256; ++index) {
            const Bits128 taken = static_cast<Bits128>((index & 7) << 1) | static_cast<Bits128>(index >> 3) << 28;
            Candidates[index] = 0;
            for (int i = 0; i < SlotCount; ++i)
                if ((Mask[i] & taken) == 0) Candidates[index] |= uint64_t{1} << i;
        }
        std::fill(std::begin(Mark), std::end(Mark), 0);
        Stamp = 0;
    }

    // Floods the free cells reachable from `start` that no flood of this check
    // has marked. Returns the region's size; Capped once it has reached `cap`
    // squares; Joined when it runs into a square of an earlier flood of the
    // same check (marks above `checkBase`), which can only be a capped one.
    // The cells of a complete region are left in Queue.
    int Flood(int32_t start, int cap, uint32_t checkBase) {
        const uint32_t me = ++Stamp;
        Mark[start + MarkPad] = me;
        Queue[0] = static_cast<int16_t>(start);
        int head = 0, tail = 1;
        while (head < tail) {
            const int32_t c = Queue[head++];
            for (int32_t d : {1, RowStride, -1, -RowStride}) {
                const int32_t n = c + d;
                if (Taken(n)) continue;
                uint32_t& m = Mark[n + MarkPad];
                if (m == me) continue;
                if (m > checkBase) return Joined;
                m = me;
                Queue[tail++] = static_cast<int16_t>(n);
                if (tail >= cap) return Capped;
            }
        }
        return tail;
    }

    // The region of five squares just flooded (in Queue) must be the shape of
    // an orientation among `slots`.
    bool PocketFits(uint64_t slots) const {
        int32_t first = Queue[0];
        for (int k = 1; k < 5; ++k) first = std::min<int32_t>(first, Queue[k]);
        Bits128 shape = 0;
        for (int k = 0; k < 5; ++k) {
            const int32_t d = Queue[k] - first;
            if (d > 127) return true;
            shape |= static_cast<Bits128>(1) << d;
        }
        for (; slots != 0; slots &= slots - 1)
            if (Mask[std::countr_zero(slots)] == shape) return true;
        return false;
    }

    // With orientation `slot` just taken at `anchor`: true when every region
    // of free squares is still a multiple of five in size.
    //
    // Before the placement every region was (the search starts from such a
    // board and makes no placement that breaks it), and the total number of
    // free squares still is. Only regions next to the piece can have
    // changed. Each gets a flood fill that stops at FloodCap squares: small
    // pockets are counted exactly, and if at most one region turns out large,
    // its size is the total minus all the others, a multiple of five as well.
    // Only when two large regions appear are they counted in full. A pocket of
    // exactly five squares must moreover have the shape of one of `others`,
    // the orientations of the pieces still off the board.
    bool RegionsStayWhole(int32_t anchor, int slot, uint64_t others) {
        if (Stamp > UINT32_MAX - 64) {
            std::fill(std::begin(Mark), std::end(Mark), 0);
            Stamp = 0;
        }
        const int16_t* nb = Neighbours[slot];
        const int count = NeighbourCount[slot];
        uint32_t base = Stamp;
        int large = 0;
        for (int k = 0; k < count; ++k) {
            const int32_t c = anchor + nb[k];
            if (Taken(c) || Mark[c + MarkPad] > base) continue;
            const int size = Flood(c, FloodCap, base);
            if (size == Capped)
                ++large;
            else if (size > 0 && size % 5 != 0)
                return false;
            else if (size == 5 && !PocketFits(others))
                return false;
        }
        if (large < 2) return true;
        base = Stamp;
        for (int k = 0; k < count; ++k) {
            const int32_t c = anchor + nb[k];
            if (Taken(c) || Mark[c + MarkPad] > base) continue;
            if (Flood(c, INT_MAX, base) % 5 != 0) return false;
        }
        return true;
    }

    // Before the first step: whether the board can be covered at all by the
    // pieces that have an orientation. Every region of free squares must be a
    // multiple of five, and there must be pieces enough. A placement uses one
    // piece and five squares, so the second test never changes its outcome
    // during the search; it is made once, here.
    bool CanBeCovered(int32_t scanEnd) {
        int available = 0;
        for (int p = 1; p <= PieceCount; ++p) available += PieceSlots[p] != 0;
        int free = 0;
        for (int32_t c = 1; c < scanEnd; ++c) free += !Taken(c);
        if (free % 5 != 0 || free > 5 * available) return false;
        for (int32_t c = 1; c < scanEnd; ++c)
            if (!Taken(c) && Mark[c + MarkPad] == 0 && Flood(c, INT_MAX, Stamp) % 5 != 0) return false;
        return true;
    }
};

/*
 * Positions known to hold no solution. With every cell before the anchor
 * taken, and no piece reaching more than 120 cells past its own anchor, a
 * position is fully described by its anchor, the 128 cells from the anchor on
 * and the pieces left. Many different orders of the same pieces lead to the
 * same position; once one of them has been searched in vain, the others are
 * skipped. Skipping a position without solutions changes nothing that is
 * reported. Kept outside the search's stack frame for its size; it is
 * cleared at the start of every pruned search.
 */
struct DeadPosition {
    uint64_t Low, High;
    uint32_t Tag;  // 0: empty; else anchor and pieces left
};
// 2^18 entries of 24 bytes, for the search on boards too large for a whole-
// board picture of two words (those have their own table, see WholeDead).
constexpr int DeadBits = 18;
// Positions with one or two pieces left are settled by a few fit tests at
// most; remembering them only pushes out entries worth more.
constexpr int MinRemembered = 3;
DeadPosition DeadPositions[1 << DeadBits];

uint32_t PositionTag(int32_t anchor, uint32_t piecesLeft) {
    return static_cast<uint32_t>(anchor) << 13 | piecesLeft << 1 | 1;
}

DeadPosition& DeadSlot(Bits128 window, uint32_t tag) {
    const uint64_t h = static_cast<uint64_t>(window) * 0x9E3779B97F4A7C15ull ^
                       static_cast<uint64_t>(window >> 64) * 0xC2B2AE3D27D4EB4Full ^ tag * 0x165667B19E3779F9ull;
    return DeadPositions[h >> (64 - DeadBits)];
}

// Step 2 of the search: one placement, solution or removal per turn of the
// loop, StopRequested tested before each.
template <bool Prune>
void Walk(SolveHost& host, Search& s, int32_t scanEnd) {
    int32_t Anchor = 1;
    int32_t Depth = 0;
    int next = 0;  // the first slot still to try at Anchor
    int SlotStack[PieceCount + 1] = {};
    uint64_t available = 0;  // the slots of the pieces not on the board
    for (int p = 1; p <= PieceCount; ++p) available |= s.PieceSlots[p];
    uint32_t piecesLeft = (1u << PieceCount) - 1;  // bit p-1: piece p is not on the board
    int64_t found = 0;                             // solutions reported so far
    int64_t foundBefore[PieceCount + 1] = {};      // `found` when the piece at each depth was placed

    while (!StopRequested) {
        // Every cell before Anchor is taken, so the scan never goes back.
        Anchor = s.NextFree(Anchor);

        int slot = -1;
        if (Anchor >= scanEnd) {
            ++found;
            host.SolutionFound();
        } else {
            const Bits128 window = s.Window(Anchor);
            uint64_t candidates =
                s.Candidates[Search::CandidateIndex(window)] & available & (next < 64 ? ~uint64_t{0} << next : 0);
            if constexpr (Prune) {
                if (next == 0 && Depth > 0) {
                    const uint32_t tag = PositionTag(Anchor, piecesLeft);
                    const DeadPosition& d = DeadSlot(window, tag);
                    if (d.Tag == tag && d.Low == static_cast<uint64_t>(window) &&
                        d.High == static_cast<uint64_t>(window >> 64))
                        candidates = 0;
                }
            }
            for (; candidates != 0; candidates &= candidates - 1) {
                const int i = std::countr_zero(candidates);
                if ((window & s.Mask[i]) != 0) continue;
                s.Flip(Anchor, s.Mask[i]);
                if constexpr (Prune) {
                    if (!s.RegionsStayWhole(Anchor, i, available & ~s.PieceSlots[s.SlotPiece[i]])) {
                        s.Flip(Anchor, s.Mask[i]);
                        continue;
                    }
                }
                slot = i;
                break;
            }
            if constexpr (Prune) {
                if (slot < 0 && Depth > 0 && found == foundBefore[Depth]) {
                    const uint32_t tag = PositionTag(Anchor, piecesLeft);
                    DeadSlot(window, tag) = {static_cast<uint64_t>(window), static_cast<uint64_t>(window >> 64), tag};
                }
            }
        }

        if (slot >= 0) {
            const int32_t Piece = s.SlotPiece[slot];
            const int32_t Orientation = s.SlotOrientation[slot];
            const int32_t* o = PieceOffsets[Piece][Orientation];
            const bool paint = Depth < PaintDepth;
            for (int k = 0; k < 5; ++k) {
                BoardCells[Anchor + o[k]] = Piece;
                if (paint) host.PaintCell(Anchor + o[k]);
            }
            if (paint) host.RepaintLive();
            PieceUsed[Piece] = true;
            available &= ~s.PieceSlots[Piece];
            piecesLeft &= ~(1u << (Piece - 1));
            ++Depth;
            foundBefore[Depth] = found;
            ++PlacementCount;
            AnchorStack[Depth] = Anchor;
            PieceStack[Depth] = Piece;
            OrientationStack[Depth] = Orientation;
            SlotStack[Depth] = slot;
            next = 0;
        } else if (Depth <= 0) {
            StopRequested = true;
        } else {
            slot = SlotStack[Depth];
            const int32_t Piece = PieceStack[Depth];
            Anchor = AnchorStack[Depth];
            const int32_t* o = PieceOffsets[Piece][OrientationStack[Depth]];
            --Depth;
            PieceUsed[Piece] = false;
            available |= s.PieceSlots[Piece];
            piecesLeft |= 1u << (Piece - 1);
            s.Flip(Anchor, s.Mask[slot]);
            // the trial at this anchor resumes with the next orientation
            next = slot + 1;
            const bool paint = Depth < PaintDepth;
            for (int k = 0; k < 5; ++k) {
                BoardCells[Anchor + o[k]] = 0;
                if (paint) host.PaintCell(Anchor + o[k]);
            }
            if (paint) host.RepaintLive();
            if (Depth < MessageDepth) host.ProcessMessages();
        }
    }
}

/*
 * Boards whose bounding box, with one wall column to its right, fits in
 * 64 * N bits (every catalogue board does) are searched on a picture of the
 * board alone, held whole in N words: one bit per cell of its own rows
 * (stride width + 1), set when the cell is not free. The wall column and
 * everything after the last row stay set, so a shift by one column or one
 * row never carries a free square across an edge, and a flood fill is a few
 * shifts and ANDs over the whole board.
 *
 * Every placement the board allows is precomputed per anchor as a mask; one
 * that would touch a blocked square or leave the board is never listed. The
 * fit test is then one AND per word, the first free square a count of
 * trailing zeros, and a step touches no table but its anchor's.
 */
template <int N>
struct Bits {
    uint64_t w[N];

    bool Empty() const {
        uint64_t any = 0;
        for (int i = 0; i < N; ++i) any |= w[i];
        return any == 0;
    }
    bool Disjoint(const Bits& o) const {
        uint64_t any = 0;
        for (int i = 0; i < N; ++i) any |= w[i] & o.w[i];
        return any == 0;
    }
    // true when every bit of *this is also in o
    bool Within(const Bits& o) const {
        uint64_t any = 0;
        for (int i = 0; i < N; ++i) any |= w[i] & ~o.w[i];
        return any == 0;
    }
    bool operator==(const Bits& o) const {
        uint64_t any = 0;
        for (int i = 0; i < N; ++i) any |= w[i] ^ o.w[i];
        return any == 0;
    }
    void Toggle(const Bits& o) {
        for (int i = 0; i < N; ++i) w[i] ^= o.w[i];
    }
    int Count() const {
        int n = 0;
        for (int i = 0; i < N; ++i) n += std::popcount(w[i]);
        return n;
    }
    // index of the lowest set bit, -1 if none
    int Lowest() const {
        for (int i = 0; i < N; ++i)
            if (w[i] != 0) return i * 64 + std::countr_zero(w[i]);
        return -1;
    }
    // index of the lowest clear bit, -1 if none
    int LowestClear() const {
        for (int i = 0; i < N; ++i)
            if (~w[i] != 0) return i * 64 + std::countr_zero(~w[i]);
        return -1;
    }
    // Bits p .. p + 63, those beyond the picture read as set (p >= 0).
    uint64_t From(int p) const {
        const int i = p >> 6, s = p & 63;
        const uint64_t lo = i < N ? w[i] : ~uint64_t{0};
        const uint64_t hi = i + 1 < N ? w[i + 1] : ~uint64_t{0};
        return s == 0 ? lo : lo >> s | hi << (64 - s);
    }
    // Bits k .. k + 63, as From(k) but quicker: the bits beyond the picture
    // may read as anything.
    uint64_t At(int k) const {
        if constexpr (N == 1) {
            return w[0] >> k;
        } else if constexpr (N == 2) {
            const Bits128 v = static_cast<Bits128>(w[1]) << 64 | w[0];
            return static_cast<uint64_t>(v >> k);
        } else {
            return From(k);
        }
    }
    void Set(int bit) { w[bit >> 6] |= uint64_t{1} << (bit & 63); }
    bool Test(int bit) const { return (w[bit >> 6] >> (bit & 63)) & 1; }
    static Bits Single(int bit) {
        Bits b{};
        b.Set(bit);
        return b;
    }
    // The cells of *this and their four neighbours, kept to `within`.
    // 1 <= stride < 64.
    Bits Grow(const Bits& within, int stride) const {
        Bits r;
        for (int i = 0; i < N; ++i) {
            uint64_t g = w[i] | w[i] << 1 | w[i] >> 1 | w[i] << stride | w[i] >> stride;
            if (i > 0) g |= w[i - 1] >> 63 | w[i - 1] >> (64 - stride);
            if (i + 1 < N) g |= w[i + 1] << 63 | w[i + 1] << (64 - stride);
            r.w[i] = g & within.w[i];
        }
        return r;
    }
    // Moved down by `n` bits (0 <= n < 64 N).
    Bits Down(int n) const {
        Bits r{};
        const int words = n >> 6, s = n & 63;
        for (int i = 0; i + words < N; ++i) {
            uint64_t v = w[i + words] >> s;
            if (s != 0 && i + words + 1 < N) v |= w[i + words + 1] << (64 - s);
            r.w[i] = v;
        }
        return r;
    }
};

// Free squares of a board that can still be covered: every one must be
// covered by one of twelve pieces.
constexpr int MaxFree = 5 * PieceCount;
constexpr int MaxCover = MaxFree * MaxSlots * 5;

template <int N>
struct WholeBoard {
    static constexpr int Cells = 64 * N;
    int Stride = 0;
    Bits<N> Occ;
    int16_t GridCell[Cells];
    int8_t Rank[Cells];  // pruned search: a free square's number in reading order, or -1
    // Cover[CoverBegin[r][d][p] .. CoverBegin[r][d][p + 1]): the placements of
    // piece p that cover the square of rank r and, of its four neighbours,
    // only the one in direction d (right, left, down, up). A square whose only
    // free neighbour lies in direction d can be covered by those alone.
    // Witness holds the one found last time for each square and direction:
    // the board changes a little per step, so it mostly still fits.
    uint16_t CoverBegin[MaxFree][4][PieceCount + 2];
    Bits<N> Cover[MaxCover];
    int8_t CoverPiece[MaxCover];
    int16_t CoverLow[MaxCover];  // the placement's first cell; each list runs from the last first cell back
    uint16_t Witness[MaxFree][4];
    uint32_t CoverPieces[MaxFree][4];  // bit p: piece p has such placements
    // By cell: the slots whose placement with its anchor there lies on the
    // board's squares, and those placements.
    uint64_t Fits[Cells];
    Bits<N> Place[Cells][MaxSlots];
    Bits<N> Ring[Cells][MaxSlots];  // the board's squares next to that placement (pruned search only)
    Bits<N> Shape[MaxSlots];        // each orientation with its anchor at bit 0
    bool ShapeOk[MaxSlots];
    // Indexed by the four cells right of the anchor (bits 0..3) and the seven
    // below it from three columns left to three right (bits 4..10): the slots
    // none of whose squares there is taken. Most orientations that do not fit
    // fail on one of those cells, so one lookup removes them all.
    uint64_t NearFree[1 << 11];
    // The same for the cells two to four rows below the anchor that a piece
    // can reach: five in the second row, three in the third, one in the
    // fourth. A pentomino's squares lie within four steps of its anchor, so
    // the two lookups leave exactly the orientations that fit.
    uint64_t FarFree[1 << 9];

    // The 64 cells from each anchor on, as one word: the board's squares
    // there, the ring of each placement (RingNear; its own flag when the ring
    // reaches past those 64 cells), and the cells whose neighbour above or to
    // the right lies past them while the board goes on (Edge). Most checks
    // are settled in this word alone, see StaysCoverable.
    uint64_t BoardNear[Cells];
    uint64_t Edge[Cells];
    uint64_t RingNear[Cells][MaxSlots];
    uint64_t RingBeyond[Cells];    // bit i: the ring of slot i does not fit in the word
    uint64_t ShapeNear[MaxSlots];  // each orientation as one word, 0 if it does not fit

    // The lookup index for the anchor k. Needs 4 <= Stride, and Stride <= 60
    // so that both rows lie within one 64-bit read.
    int NearIndex(const Bits<N>& occ, int k) const {
        const uint64_t x = occ.At(k);
        return static_cast<int>((x >> 1 & 15) | (x >> (Stride - 3) & 127) << 4);
    }
    // Needs Stride <= 30, so that the three rows lie within one read.
    int FarIndex(const Bits<N>& occ, int k) const {
        const int first = k + 2 * Stride - 2;
        const uint64_t x = first < Cells ? occ.At(first) : 0;
        return static_cast<int>((x & 31) | (x >> (Stride + 1) & 7) << 5 | (x >> (2 * Stride + 2) & 1) << 8);
    }

    // With the grid's board in width x height; false when the grid holds a
    // free square outside the box, which this picture could not show, or an
    // orientation has a square the slot lookups do not see.
    bool Prepare(const Search& s, bool prune) {
        Stride = BoardWidth + 1;
        for (uint64_t& x : Occ.w) x = ~uint64_t{0};
        int free = 0;
        for (int k = 0; k < Cells; ++k) GridCell[k] = -1;
        for (int r = 0; r < BoardHeight; ++r)
            for (int c = 0; c < BoardWidth; ++c) {
                const int g = r * RowStride + c + 1, k = r * Stride + c;
                if (BoardCells[g] != 0) continue;
                ++free;
                GridCell[k] = static_cast<int16_t>(g);
                Occ.w[k >> 6] &= ~(uint64_t{1} << (k & 63));
            }
        if (free != CountFreeSquares()) return false;
        // an orientation's squares, in this board's rows and columns
        int dRow[MaxSlots][5], dCol[MaxSlots][5];
        for (int i = 0; i < s.SlotCount; ++i) {
            Shape[i] = Bits<N>{};
            ShapeOk[i] = true;
            const int32_t* o = PieceOffsets[s.SlotPiece[i]][s.SlotOrientation[i]];
            ShapeNear[i] = 0;
            for (int j = 0; j < 5; ++j) {
                dRow[i][j] = (o[j] + 15) / RowStride;
                dCol[i][j] = o[j] - dRow[i][j] * RowStride;
                const int off = dRow[i][j] * Stride + dCol[i][j];
                if (off < 0 || off >= Cells)
                    ShapeOk[i] = false;
                else
                    Shape[i].Set(off);
                if (off >= 0 && off < 64) ShapeNear[i] |= uint64_t{1} << off;
            }
        }
        // The two lookups stand in for the fit test only if they see every
        // square; a pentomino's do, counted from its first square.
        for (int i = 0; i < s.SlotCount; ++i)
            for (int j = 1; j < 5; ++j) {
                const int r = dRow[i][j], c = dCol[i][j];
                const bool seen = r == 0 ? c >= 1 && c <= 4 : r >= 1 && r <= 4 && std::abs(c) <= 4 - r;
                if (!seen) return false;
            }
        // the cells of each orientation in the two lookup indexes
        int nearNeed[MaxSlots], farNeed[MaxSlots];
        for (int i = 0; i < s.SlotCount; ++i) {
            nearNeed[i] = farNeed[i] = 0;
            for (int j = 1; j < 5; ++j) {
                const int r = dRow[i][j], c = dCol[i][j];
                if (r == 0)
                    nearNeed[i] |= 1 << (c - 1);
                else if (r == 1)
                    nearNeed[i] |= 1 << (4 + c + 3);
                else
                    farNeed[i] |= 1 << (r == 2 ? c + 2 : r == 3 ? 5 + c + 1 : 8);
            }
        }
        bool pocket[1 << 11];
        for (int taken = 0; taken < (1 << 11); ++taken) pocket[taken] = prune && LeavesPocketRight(taken);
        for (int index = 0; index < (1 << 11); ++index) {
            NearFree[index] = 0;
            for (int i = 0; i < s.SlotCount; ++i)
                if ((nearNeed[i] & index) == 0 && !pocket[index | nearNeed[i]]) NearFree[index] |= uint64_t{1} << i;
        }
        for (int index = 0; index < (1 << 9); ++index) {
            FarFree[index] = 0;
            for (int i = 0; i < s.SlotCount; ++i)
                if ((farNeed[i] & index) == 0) FarFree[index] |= uint64_t{1} << i;
        }
        Bits<N> board;
        for (int j = 0; j < N; ++j) board.w[j] = ~Occ.w[j];
        const int end = BoardHeight * Stride;
        for (int k = 0; k < Cells; ++k) {
            Fits[k] = 0;
            RingBeyond[k] = 0;
            BoardNear[k] = board.Down(k).w[0];
            Edge[k] = k + 64 < end ? ~uint64_t{0} << (64 - Stride) : 0;
            if (GridCell[k] < 0) continue;
            const int row = k / Stride, col = k % Stride;
            for (int i = 0; i < s.SlotCount; ++i) {
                Bits<N> m{};
                bool on = true;
                for (int j = 0; j < 5 && on; ++j) {
                    const int r = row + dRow[i][j], c = col + dCol[i][j];
                    on = r < BoardHeight && c >= 0 && c < BoardWidth && GridCell[r * Stride + c] >= 0;
                    if (on) m.Set(r * Stride + c);
                }
                if (!on) continue;
                Fits[k] |= uint64_t{1} << i;
                Place[k][i] = m;
                if (prune) {
                    Bits<N> ring = m.Grow(board, Stride);
                    ring.Toggle(m);
                    Ring[k][i] = ring;
                    const Bits<N> beyond = ring.Down(k).Down(63);
                    if (beyond.Down(1).Empty()) {
                        RingNear[k][i] = ring.Down(k).w[0];
                    } else {
                        RingNear[k][i] = 0;
                        RingBeyond[k] |= uint64_t{1} << i;
                    }
                }
            }
        }
        if (prune) BuildCoverLists(s);
        return true;
    }

    // Whether a placement leaves a pocket of one to four free squares in the
    // anchor's own row, `taken` being the cells of the NearFree index that
    // are taken once it is made: squares right of the piece, each with a
    // taken square below, between the piece and a taken square. The row above
    // is taken throughout, so nothing can ever fill such a pocket. Only cells
    // in the index are looked at, so the answer holds wherever it is read.
    static bool LeavesPocketRight(int taken) {
        auto rowTaken = [&](int dc) { return dc == 0 || (taken >> (dc - 1) & 1); };  // 0 <= dc <= 4
        auto belowTaken = [&](int dc) { return (taken >> (4 + dc + 3) & 1) != 0; };  // -3 <= dc <= 3
        for (int a = 1; a <= 3; ++a) {
            if (rowTaken(a) || !rowTaken(a - 1)) continue;
            int b = a;
            while (b < 3 && !rowTaken(b + 1)) ++b;
            if (!rowTaken(b + 1)) continue;  // runs on past the cells looked at
            bool closed = true;
            for (int dc = a; dc <= b; ++dc) closed &= belowTaken(dc);
            if (closed) return true;
        }
        return false;
    }

    int Step(int d) const { return d == 0 ? 1 : d == 1 ? -1 : d == 2 ? Stride : -Stride; }

    void BuildCoverLists(const Search& s) {
        int free = 0;
        for (int k = 0; k < Cells; ++k) Rank[k] = static_cast<int8_t>(GridCell[k] >= 0 && free < MaxFree ? free++ : -1);
        // Calls f(rank, direction, piece, anchor, mask) for every square of
        // every placement that touches only one other square of its piece,
        // latest anchor first: the search for a cover stops at the first
        // placement that lies before the current anchor, see DeadEndCoverable.
        auto forEachCover = [&](auto&& f) {
            for (int a = Cells - 1; a >= 0; --a)
                for (uint64_t sl = Fits[a]; sl != 0; sl &= sl - 1) {
                    const int i = std::countr_zero(sl);
                    const Bits<N>& m = Place[a][i];
                    for (int x = 0; x < N; ++x)
                        for (uint64_t bits = m.w[x]; bits != 0; bits &= bits - 1) {
                            const int c = x * 64 + std::countr_zero(bits);
                            if (Rank[c] < 0) continue;
                            int touched = 0, dir = -1;
                            for (int e = 0; e < 4; ++e) {
                                const int n = c + Step(e);
                                if (n >= 0 && n < Cells && m.Test(n)) ++touched, dir = e;
                            }
                            if (touched == 1) f(Rank[c], dir, s.SlotPiece[i], a, m);
                        }
                }
        };
        uint16_t count[MaxFree][4][PieceCount + 1] = {};
        forEachCover([&](int r, int d, int p, int, const Bits<N>&) { ++count[r][d][p]; });
        int covers = 0;
        for (int r = 0; r < MaxFree; ++r)
            for (int d = 0; d < 4; ++d) {
                CoverPieces[r][d] = 0;
                CoverBegin[r][d][0] = static_cast<uint16_t>(covers);
                for (int p = 1; p <= PieceCount; ++p) {
                    CoverBegin[r][d][p] = static_cast<uint16_t>(covers);
                    covers = std::min(covers + count[r][d][p], MaxCover);
                    if (count[r][d][p] != 0) CoverPieces[r][d] |= 1u << p;
                }
                CoverBegin[r][d][PieceCount + 1] = static_cast<uint16_t>(covers);
            }
        uint16_t next[MaxFree][4][PieceCount + 1];
        for (int r = 0; r < MaxFree; ++r)
            for (int d = 0; d < 4; ++d)
                for (int p = 1; p <= PieceCount; ++p) next[r][d][p] = CoverBegin[r][d][p];
        forEachCover([&](int r, int d, int p, int a, const Bits<N>& m) {
            const int j = next[r][d][p];
            if (j >= CoverBegin[r][d][p + 1]) return;
            next[r][d][p] = static_cast<uint16_t>(j + 1);
            CoverPiece[j] = static_cast<int8_t>(p);
            CoverLow[j] = static_cast<int16_t>(a);
            Cover[j] = m;
        });
        for (auto& w : Witness) w[0] = w[1] = w[2] = w[3] = 0;
        if (covers == 0) CoverPiece[0] = 0;
    }

    // The free square c has one free neighbour, in direction dir: whether
    // some placement of a piece in `pieces` (bit p) that fits still covers it.
    // Every cell before the anchor k is taken, so a placement whose first
    // cell lies there cannot fit, nor can any after it in its list.
    bool DeadEndCoverable(const Bits<N>& occ, int k, int c, int dir, uint32_t pieces) {
        const int r = Rank[c];
        if (r < 0) return true;
        const int w = Witness[r][dir];
        if ((pieces >> CoverPiece[w] & 1) && Cover[w].Test(c) && Cover[w].Disjoint(occ)) return true;
        for (pieces &= CoverPieces[r][dir]; pieces != 0; pieces &= pieces - 1) {
            const int p = std::countr_zero(pieces);
            for (int j = CoverBegin[r][dir][p], end = CoverBegin[r][dir][p + 1]; j < end && CoverLow[j] >= k; ++j)
                if (Cover[j].Disjoint(occ)) {
                    Witness[r][dir] = static_cast<uint16_t>(j);
                    return true;
                }
        }
        return false;
    }

    // With placement (anchor k, slot i) just taken into `occ`: false when
    // the board can no longer be covered by the pieces left (their slots
    // `others`), judged by the squares around the piece.
    //
    // Before the placement every region of free squares was a multiple of
    // five in size; only the region the piece went into can have changed, by
    // splitting into the parts the ring around the piece touches. Each part
    // is flooded from a ring square until it has reached all the ring squares
    // still unaccounted for (then it is the last part, a multiple of five by
    // counting) or stops growing (then it is counted; a part of five must be
    // the shape of a piece left).
    //
    // The flood is first made in the 64 cells from the anchor on, where a
    // step is a few shifts of one word: every cell before the anchor is
    // taken, and the ring mostly lies within them. Only when a part reaches
    // the cells whose neighbours lie past the word is the check made again
    // on the whole board.
    //
    // Before that, every free square next to the piece that has become a dead
    // end (one free neighbour) must still be covered by some placement of a
    // piece left that fits.
    bool StaysCoverable(const Bits<N>& occ, int k, int i, uint64_t others, uint32_t pieces) {
        if (!(RingBeyond[k] >> i & 1)) {
            const uint64_t free = ~occ.At(k) & BoardNear[k];
            const uint64_t edge = Edge[k];
            const int stride = Stride;
            uint64_t seeds = RingNear[k][i] & free;
            // free neighbours to the right, left, below and above
            const uint64_t right = free >> 1, left = free << 1, down = free >> stride, up = free << stride;
            const uint64_t two = (right & left) | (down & up) | ((right | left) & (down | up));
            for (uint64_t dead = seeds & ~two & ~edge; dead != 0; dead &= dead - 1) {
                const int j = std::countr_zero(dead);
                const uint64_t bit = uint64_t{1} << j;
                const int dir = right & bit ? 0 : left & bit ? 1 : down & bit ? 2 : up & bit ? 3 : -1;
                if (dir < 0 || !DeadEndCoverable(occ, k, k + j, dir, pieces)) return false;
            }
            while (seeds != 0) {
                uint64_t part = seeds & (~seeds + 1);
                for (;;) {
                    // free + part carries each part cell along its run of free
                    // cells to the right, so a run is crossed in one step
                    const uint64_t grown =
                        (part | ((free + part) ^ free) | part >> 1 | part << stride | part >> stride) & free;
                    if ((seeds & ~grown) == 0) return true;
                    if (grown & edge) return StaysCoverableWhole(occ, k, i, others);
                    if (grown == part) break;
                    part = grown;
                }
                const int size = PopCount(part);
                if (size % 5 != 0) return false;
                if (size == 5 && !PocketFitsNear(part, others)) return false;
                seeds &= ~part;
            }
            return true;
        }
        return StaysCoverableWhole(occ, k, i, others);
    }

    static int PopCount(uint64_t x) {
        // without a population count instruction, which the build may not assume
        x = x - (x >> 1 & 0x5555555555555555ull);
        x = (x & 0x3333333333333333ull) + (x >> 2 & 0x3333333333333333ull);
        x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
        return static_cast<int>(x * 0x0101010101010101ull >> 56);
    }

    bool PocketFitsNear(uint64_t pocket, uint64_t slots) const {
        const uint64_t shape = pocket >> std::countr_zero(pocket);
        for (; slots != 0; slots &= slots - 1)
            if (ShapeNear[std::countr_zero(slots)] == shape) return true;
        return false;
    }

    bool StaysCoverableWhole(const Bits<N>& occ, int k, int i, uint64_t others) const {
        Bits<N> free, seeds;
        for (int j = 0; j < N; ++j) free.w[j] = ~occ.w[j], seeds.w[j] = Ring[k][i].w[j] & free.w[j];
        while (!seeds.Empty()) {
            Bits<N> part = Bits<N>::Single(seeds.Lowest());
            for (;;) {
                const Bits<N> grown = part.Grow(free, Stride);
                if (seeds.Within(grown)) return true;
                if (grown == part) break;
                part = grown;
            }
            const int size = part.Count();
            if (size % 5 != 0) return false;
            if (size == 5 && !PocketFits(part, others)) return false;
            for (int j = 0; j < N; ++j) seeds.w[j] &= ~part.w[j];
        }
        return true;
    }

    bool PocketFits(const Bits<N>& pocket, uint64_t slots) const {
        const Bits<N> shape = pocket.Down(pocket.Lowest());
        for (; slots != 0; slots &= slots - 1) {
            const int i = std::countr_zero(slots);
            if (ShapeOk[i] && Shape[i] == shape) return true;
        }
        return false;
    }
};

WholeBoard<1> Board1;
WholeBoard<2> Board2;
WholeBoard<3> Board3;
WholeBoard<4> Board4;

// Step 2 of the search on a whole-board picture: the same steps as Walk,
// apart from what the pruned search skips.
// The dead-position table on a whole board of one or two words: the taken
// squares and the pieces left describe a position completely. An entry
// holds the taken squares only, in 16 bytes, so four share a cache line: the
// pieces left are told by where it lies. For given taken squares, different
// sets of pieces left land on different entries (the set, at most twelve
// bits, times an odd number is added to the squares' hash, a one-to-one step
// modulo the table size), so an entry whose squares match was stored for
// the very same pieces left. An empty entry never matches: a position looked
// up has a piece on the board.
struct WholeDead {
    uint64_t Low, High;
};
// 2^WholeBits entries; the pieces left (bits 1..12) need at most 12 bits.
constexpr int WholeBits = 18;
static_assert(WholeBits >= PieceCount);
WholeDead WholeDeadPositions[1 << WholeBits];

void ClearWholeDead() { std::fill(std::begin(WholeDeadPositions), std::end(WholeDeadPositions), WholeDead{}); }

template <int N>
WholeDead& WholeSlot(const Bits<N>& occ, uint32_t pieces) {
    const uint64_t high = N > 1 ? occ.w[N - 1] : 0;
    const uint64_t h = occ.w[0] * 0x9E3779B97F4A7C15ull ^ high * 0xC2B2AE3D27D4EB4Full;
    const uint64_t index = (h >> (64 - WholeBits)) + (pieces >> 1) * 0x9E3779B1ull;
    return WholeDeadPositions[index & ((uint64_t{1} << WholeBits) - 1)];
}

template <int N>
bool IsDead(const Bits<N>& occ, uint32_t pieces) {
    const WholeDead& d = WholeSlot(occ, pieces);
    return d.Low == occ.w[0] && d.High == (N > 1 ? occ.w[N - 1] : 0);
}

template <int N>
void MarkDead(const Bits<N>& occ, uint32_t pieces) {
    WholeSlot(occ, pieces) = {occ.w[0], N > 1 ? occ.w[N - 1] : 0};
}

/*
 * Tilings of a board found on its transposed picture (see SolveTransposed),
 * kept to be reported later in the order the search on the board itself
 * would have found them. Each is kept as its pieces in the order that search
 * places them: anchor, piece and orientation on the board itself.
 */
struct Tiling {
    uint8_t Key[PieceCount];  // piece << 4 | orientation per depth, 0 past the last
    int16_t Anchor[PieceCount];
};

// More tilings than this are not kept: the search then starts again the
// ordinary way. No board of twelve pieces comes near it.
constexpr size_t MaxKeptTilings = 1000000;

struct TransposedTilings {
    std::vector<Tiling> List;
    int32_t Offsets[MaxSlots][5];  // each slot's squares on the transposed grid
    int8_t SlotPiece[MaxSlots];
    bool Exhausted = false;  // the search ran to its end
    bool Failed = false;     // too many tilings, no memory, or a shape not found

    // Takes the tiling of `count` pieces, `cells` their anchors on the
    // transposed grid; false when it cannot be kept.
    bool Add(const int16_t* cells, const int8_t* slots, int count) {
        struct Piece {
            int32_t Cells[5];
            int32_t Number;
        } pieces[PieceCount];
        for (int d = 0; d < count; ++d) {
            Piece& p = pieces[d];
            p.Number = SlotPiece[slots[d]];
            for (int j = 0; j < 5; ++j) {
                // grid cell r * 30 + c + 1 of the transposed board is column r, row c here
                const int32_t g = cells[d] + Offsets[slots[d]][j] - 1;
                p.Cells[j] = (g % RowStride) * RowStride + g / RowStride + 1;
            }
            std::sort(p.Cells, p.Cells + 5);
        }
        // Filling the first free square each time places the pieces in the
        // order of their first squares.
        for (int d = 1; d < count; ++d)
            for (int e = d; e > 0 && pieces[e].Cells[0] < pieces[e - 1].Cells[0]; --e)
                std::swap(pieces[e], pieces[e - 1]);
        Tiling t{};
        for (int d = 0; d < count; ++d) {
            const Piece& p = pieces[d];
            int orientation = 0;
            for (int o = 1; o <= std::min<int32_t>(OrientationCount[p.Number], 8) && orientation == 0; ++o) {
                bool same = true;
                for (int j = 0; j < 5; ++j) same &= PieceOffsets[p.Number][o][j] == p.Cells[j] - p.Cells[0];
                if (same) orientation = o;
            }
            if (orientation == 0) return false;
            t.Key[d] = static_cast<uint8_t>(p.Number << 4 | orientation);
            t.Anchor[d] = static_cast<int16_t>(p.Cells[0]);
        }
        if (List.size() >= MaxKeptTilings) return false;
        try {
            List.push_back(t);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
};

// With Collect, the search neither paints nor touches the grid and the
// stacks: each tiling goes to `kept` instead of the host, and the end of
// the search is left to the caller. Events are still let through, so that
// Stop works.
template <int N, bool Prune, bool Collect = false>
void WalkWhole(SolveHost& host, const Search& s, WholeBoard<N>& b, TransposedTilings* kept = nullptr) {
    int32_t Depth = 0;
    int8_t SlotStack[PieceCount + 1] = {};
    int16_t CellStack[PieceCount + 1] = {};
    uint64_t CandidateStack[PieceCount + 1] = {};  // the slots left to try at each depth's anchor
    uint64_t available = 0;                        // the slots of the pieces not on the board
    for (int p = 1; p <= PieceCount; ++p) available |= s.PieceSlots[p];
    Bits<N> occ = b.Occ;
    // Positions are remembered as dead on boards of up to two words.
    constexpr bool Remember = Prune && N <= 2;
    uint32_t pieces = 0;  // bit p: piece p is off the board and has orientations
    for (int p = 1; p <= PieceCount; ++p)
        if (s.PieceSlots[p] != 0) pieces |= 1u << p;
    int64_t found = 0;                         // solutions reported so far
    int64_t foundBefore[PieceCount + 1] = {};  // `found` when the piece at each depth was placed

    // The grid and the anchor, piece and orientation stacks hold the pieces
    // of depths 1 .. synced. The host sees them only when it is called, so
    // they are brought up to date just before each call and at the end, and
    // the many placements deeper down that are taken back before the host
    // hears of them never reach the grid at all.
    int32_t synced = 0;
    auto Sync = [&] {
        while (synced < Depth) {
            ++synced;
            const int slot = SlotStack[synced];
            const int32_t Anchor = b.GridCell[CellStack[synced]];
            const int32_t Piece = s.SlotPiece[slot];
            const int32_t Orientation = s.SlotOrientation[slot];
            const int32_t* o = PieceOffsets[Piece][Orientation];
            for (int j = 0; j < 5; ++j) BoardCells[Anchor + o[j]] = Piece;
            AnchorStack[synced] = Anchor;
            PieceStack[synced] = Piece;
            OrientationStack[synced] = Orientation;
        }
    };

    // The anchor and the slots still to try there. After a removal both are
    // taken back from the stack: the grid is again as it was when the anchor
    // was first reached.
    int k = -1;
    uint64_t candidates = 0;
    bool fresh = true;
    while (!StopRequested) {
        if (fresh) {
            // Every cell before the first free one is taken, so a placement
            // there is the first square of its piece.
            k = occ.LowestClear();
            if (k >= 0)
                candidates = b.Fits[k] & available & b.NearFree[b.NearIndex(occ, k)] & b.FarFree[b.FarIndex(occ, k)];
            if constexpr (Remember) {
                if (k >= 0 && Depth > 0 && std::popcount(pieces) >= MinRemembered && IsDead(occ, pieces)) candidates = 0;
            }
        }
        int slot = -1;
        if (k < 0) {
            ++found;
            if constexpr (Collect) {
                int16_t cells[PieceCount];
                int8_t slots[PieceCount];
                for (int d = 1; d <= Depth; ++d) cells[d - 1] = b.GridCell[CellStack[d]], slots[d - 1] = SlotStack[d];
                if (!kept->Add(cells, slots, Depth)) {
                    kept->Failed = true;
                    break;
                }
            } else {
                Sync();
                host.SolutionFound();
            }
        } else {
            const Bits<N>* place = b.Place[k];
            for (; candidates != 0; candidates &= candidates - 1) {
                const int i = std::countr_zero(candidates);
                occ.Toggle(place[i]);
                if constexpr (Remember) {
                    // The position this placement leads to is looked up in
                    // the table first thing after it; the check below takes
                    // long enough to bring its entry into the cache meanwhile.
                    __builtin_prefetch(&WholeSlot(occ, pieces & ~(1u << s.SlotPiece[i])));
                }
                if constexpr (Prune) {
                    if (!b.StaysCoverable(occ, k, i, available & ~s.PieceSlots[s.SlotPiece[i]],
                                          pieces & ~(1u << s.SlotPiece[i]))) {
                        occ.Toggle(place[i]);
                        continue;
                    }
                }
                slot = i;
                candidates &= candidates - 1;
                break;
            }
            if constexpr (Remember) {
                if (slot < 0 && Depth > 0 && found == foundBefore[Depth] && std::popcount(pieces) >= MinRemembered)
                    MarkDead(occ, pieces);
            }
        }

        if (slot >= 0) {
            const int32_t Piece = s.SlotPiece[slot];
            if (!Collect && Depth < PaintDepth) {
                Sync();
                const int32_t Anchor = b.GridCell[k];
                const int32_t Orientation = s.SlotOrientation[slot];
                const int32_t* o = PieceOffsets[Piece][Orientation];
                for (int j = 0; j < 5; ++j) {
                    BoardCells[Anchor + o[j]] = Piece;
                    host.PaintCell(Anchor + o[j]);
                }
                host.RepaintLive();
                synced = Depth + 1;
                AnchorStack[synced] = Anchor;
                PieceStack[synced] = Piece;
                OrientationStack[synced] = Orientation;
            }
            if (!Collect) PieceUsed[Piece] = true;
            available &= ~s.PieceSlots[Piece];
            pieces &= ~(1u << Piece);
            ++Depth;
            ++PlacementCount;
            foundBefore[Depth] = found;
            SlotStack[Depth] = static_cast<int8_t>(slot);
            CellStack[Depth] = static_cast<int16_t>(k);
            CandidateStack[Depth] = candidates;
            fresh = true;
        } else if (Depth <= 0) {
            if constexpr (Collect) {
                kept->Exhausted = true;
                break;
            }
            StopRequested = true;
        } else {
            slot = SlotStack[Depth];
            const int32_t Piece = s.SlotPiece[slot];
            occ.Toggle(b.Place[CellStack[Depth]][slot]);
            if (!Collect) PieceUsed[Piece] = false;
            available |= s.PieceSlots[Piece];
            pieces |= 1u << Piece;
            // the trial at this anchor resumes with the next orientation
            k = CellStack[Depth];
            candidates = CandidateStack[Depth];
            fresh = false;
            if (Depth <= synced) {
                const int32_t Anchor = AnchorStack[Depth];
                const int32_t* o = PieceOffsets[Piece][OrientationStack[Depth]];
                synced = --Depth;
                if (Depth < PaintDepth) {
                    for (int j = 0; j < 5; ++j) {
                        BoardCells[Anchor + o[j]] = 0;
                        host.PaintCell(Anchor + o[j]);
                    }
                    host.RepaintLive();
                } else {
                    for (int j = 0; j < 5; ++j) BoardCells[Anchor + o[j]] = 0;
                }
            } else {
                --Depth;
            }
            if (Depth < MessageDepth) {
                if (!Collect) Sync();
                host.ProcessMessages();
            }
        }
    }
    if (!Collect) Sync();
}

template <int N>
bool TryWhole(SolveHost& host, const Search& s, WholeBoard<N>& b, bool prune) {
    if ((BoardWidth + 1) * BoardHeight > 64 * N || BoardWidth < 3 || BoardWidth > 29) return false;
    if (!b.Prepare(s, prune)) return false;
    if (prune && N <= 2) ClearWholeDead();
    if (prune)
        WalkWhole<N, true>(host, s, b);
    else
        WalkWhole<N, false>(host, s, b);
    return true;
}

bool TryWholeBoard(SolveHost& host, const Search& s, bool prune) {
    return TryWhole(host, s, Board1, prune) || TryWhole(host, s, Board2, prune) || TryWhole(host, s, Board3, prune) ||
           TryWhole(host, s, Board4, prune);
}

/*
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

void SortedShape(const int32_t* offsets, int32_t* out) {
    std::copy(offsets, offsets + 5, out);
    std::sort(out, out + 5);
    for (int j = 4; j >= 0; --j) out[j] -= out[0];
}

// Gives piece 10 the transposes of the orientations it has now, numbered as
// in its full set of eight. False if some transpose is not among them.
bool TransposePiece10() {
    const int count = std::clamp<int32_t>(OrientationCount[10], 0, 8);
    int32_t wanted[8][5];
    for (int o = 1; o <= count; ++o) TransposedShape(PieceOffsets[10][o], wanted[o - 1]);
    SetDefaultOrientationsOfPiece10();
    int32_t table[8][5];
    int n = 0;
    for (int o = 1; o <= 8; ++o) {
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
    int32_t Offsets10[9][5];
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

template <int N>
bool PrepareTransposed(const Search& s, WholeBoard<N>& b) {
    return (BoardWidth + 1) * BoardHeight <= 64 * N && BoardWidth >= 3 && BoardWidth <= MaxBoardSide &&
           b.Prepare(s, true);
}

// Collects every tiling of the board on its transposed picture. 0: the
// transposed board does not fit a whole-board picture; else the board size
// in words that was used.
int CollectTransposed(SolveHost& host, TransposedTilings& kept) {
    Search st;
    int words = 0;
    {
        SavedBoard saved;
        if (!TransposePiece10()) return 0;
        std::fill(std::begin(BoardCells), std::end(BoardCells), -1);
        for (int r = 0; r < saved.Height; ++r)
            for (int c = 0; c < saved.Width; ++c)
                BoardCells[c * RowStride + r + 1] = saved.Cells[r * RowStride + c + 1];
        BoardWidth = saved.Height;
        BoardHeight = saved.Width;
        LastAnchor = BoardHeight * RowStride;
        st.Prepare(std::min(LastAnchor, ScanLimit), true);
        for (int i = 0; i < st.SlotCount; ++i) {
            kept.SlotPiece[i] = st.SlotPiece[i];
            std::copy(PieceOffsets[st.SlotPiece[i]][st.SlotOrientation[i]],
                      PieceOffsets[st.SlotPiece[i]][st.SlotOrientation[i]] + 5, kept.Offsets[i]);
        }
        words = PrepareTransposed(st, Board1)   ? 1
                : PrepareTransposed(st, Board2) ? 2
                : PrepareTransposed(st, Board3) ? 3
                : PrepareTransposed(st, Board4) ? 4
                                                : 0;
    }
    // The orientations are looked up on the board itself from here on.
    if (words == 0) return 0;
    if (words <= 2) ClearWholeDead();
    switch (words) {
        case 1:
            WalkWhole<1, true, true>(host, st, Board1, &kept);
            break;
        case 2:
            WalkWhole<2, true, true>(host, st, Board2, &kept);
            break;
        case 3:
            WalkWhole<3, true, true>(host, st, Board3, &kept);
            break;
        default:
            WalkWhole<4, true, true>(host, st, Board4, &kept);
            break;
    }
    return words;
}

// Reports the kept tilings in the order of the search on the board itself.
void ReportInOrder(SolveHost& host, std::vector<Tiling>& list) {
    std::sort(list.begin(), list.end(),
              [](const Tiling& a, const Tiling& b) { return std::memcmp(a.Key, b.Key, sizeof a.Key) < 0; });
    int32_t Depth = 0;
    // One removal, as the search makes it; false once Stop is requested.
    auto Remove = [&] {
        const int32_t Piece = PieceStack[Depth];
        const int32_t Anchor = AnchorStack[Depth];
        const int32_t* o = PieceOffsets[Piece][OrientationStack[Depth]];
        --Depth;
        PieceUsed[Piece] = false;
        const bool paint = Depth < PaintDepth;
        for (int j = 0; j < 5; ++j) {
            BoardCells[Anchor + o[j]] = 0;
            if (paint) host.PaintCell(Anchor + o[j]);
        }
        if (paint) host.RepaintLive();
        if (Depth < MessageDepth) host.ProcessMessages();
        return !StopRequested;
    };
    for (const Tiling& t : list) {
        // the pieces this tiling shares with the one before stay on the board
        int32_t same = 0;
        while (same < Depth && t.Key[same] == (PieceStack[same + 1] << 4 | OrientationStack[same + 1])) ++same;
        while (Depth > same)
            if (!Remove()) return;
        while (Depth < PieceCount && t.Key[Depth] != 0) {
            const int32_t Piece = t.Key[Depth] >> 4, Orientation = t.Key[Depth] & 15, Anchor = t.Anchor[Depth];
            const int32_t* o = PieceOffsets[Piece][Orientation];
            const bool paint = Depth < PaintDepth;
            for (int j = 0; j < 5; ++j) {
                BoardCells[Anchor + o[j]] = Piece;
                if (paint) host.PaintCell(Anchor + o[j]);
            }
            if (paint) host.RepaintLive();
            PieceUsed[Piece] = true;
            ++Depth;
            AnchorStack[Depth] = Anchor;
            PieceStack[Depth] = Piece;
            OrientationStack[Depth] = Orientation;
        }
        host.SolutionFound();
        if (StopRequested) {
            if (Depth > 0) Remove();
            return;
        }
        if (Depth > 0 && !Remove()) return;
    }
    while (Depth > 0)
        if (!Remove()) return;
    StopRequested = true;
}

// The pruned search of a board wider than tall, along its short side. False
// when it cannot be made that way (the transposed board does not fit a
// whole-board picture, or too many tilings to keep); nothing has been
// reported then, and the search is to be made the ordinary way.
bool SolveTransposed(SolveHost& host) {
    if (BoardWidth <= BoardHeight) return false;
    TransposedTilings kept;
    try {
        kept.List.reserve(1 << 12);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int64_t placements = PlacementCount;
    if (CollectTransposed(host, kept) == 0) return false;
    if (kept.Failed) {
        PlacementCount = placements;
        return false;
    }
    // Stopped while collecting: nothing was on the board yet.
    if (!kept.Exhausted) return true;
    ReportInOrder(host, kept.List);
    return true;
}

}  // namespace

void Solve(SolveHost& host, SearchMode mode) {
    int16_t SavedCursor = crDefault;

    auto StartSearch = [&] {
        LastAnchor = BoardHeight * RowStride;
        for (bool& used : PieceUsed) used = false;
        SavedCursor = host.GetCursor();
        host.SetCursor(crHourGlass);
        host.SetSearching(true);
        StopRequested = false;
        SolutionCount = 0;
        PlacementCount = 0;
    };

    StartSearch();

    std::exception_ptr failure;
    try {
        // The tables live on the stack: nothing is allocated, before or
        // during the search.
        Search s;
        const int32_t scanEnd = std::min(LastAnchor, ScanLimit);
        const bool prune = mode == SearchMode::Pruned;
        s.Prepare(scanEnd, prune);
        if (!prune) {
            if (!TryWholeBoard(host, s, false)) Walk<false>(host, s, scanEnd);
        } else if (s.CanBeCovered(scanEnd)) {
            if (!SolveTransposed(host) && !TryWholeBoard(host, s, true)) {
                std::fill(std::begin(DeadPositions), std::end(DeadPositions), DeadPosition{});
                Walk<true>(host, s, scanEnd);
            }
        } else {
            // Nothing to find: end as an exhausted search ends.
            StopRequested = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }

    host.SetCursor(SavedCursor);
    host.ShowMessage("Ready");
    host.SetSearching(false);
    // A failing close is reported instead of an earlier failure: the user gets
    // one box, for the last thing that went wrong.
    host.CloseSolutionFile();
    if (failure) std::rethrow_exception(failure);
}
