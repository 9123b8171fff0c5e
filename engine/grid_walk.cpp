// The general walk on a bit picture of the grid, see grid_walk.h.
#include "grid_walk.h"

#include <algorithm>
#include <climits>

#include "dead_positions.h"
#include "pockets.h"

namespace {

/*
 * The walk keeps a second picture of the grid next to BoardCells: one bit
 * per cell, set when the cell is not free. Cell c is bit c + Pad, so the
 * flood fill may look one row above the first row without leaving the array.
 *
 * Every piece offset is 0..120, so the squares an orientation would cover,
 * seen from its anchor, fit in 128 bits. The fit test is then one AND of the
 * 128 bits from the anchor on against that orientation's mask, and the scan
 * for the next free square counts trailing zeros of the inverted words.
 */
constexpr int Pad = 64;
constexpr int OccWords = 20;
// A free bit after the grid: the scan for a free square always ends there at
// the latest, so it needs no bound of its own.
constexpr int32_t SentinelCell = 1100;
// Anchors stay below this, so a 128-bit window never reaches past the grid
// even for a grid that is taller than allowed.
constexpr int32_t ScanLimit = MaxBoardSide * RowStride;

// The flood fill marks cells from one row above the grid to one row below.
constexpr int MarkPad = 32;
constexpr int MarkCells = GridCells + 2 * MarkPad + 40;

// A flood fill from the piece just placed stops after this many squares; a
// larger region is settled by counting (see RegionsStayWhole).
constexpr int FloodCap = 12;
constexpr int Capped = -1;
constexpr int Joined = -2;

struct GridPicture {
    const SlotTable& s;
    uint64_t Occ[OccWords];
    uint32_t Mark[MarkCells];
    uint32_t Stamp = 0;
    int16_t Queue[GridCells];
    int32_t ScanEnd;

    // Pruned: the cells past the last anchor read as taken, so that no
    // region reaches them.
    GridPicture(const SearchBoard& board, const SlotTable& slots, bool prune)
        : s(slots), ScanEnd(std::min(board.LastAnchor(), ScanLimit)) {
        for (uint64_t& w : Occ) w = ~uint64_t{0};
        for (int32_t c = 0; c < GridCells; ++c)
            if (board.Cells[c] == 0 && (!prune || (c >= 1 && c < ScanEnd))) Free(c);
        Free(SentinelCell);
        std::fill(std::begin(Mark), std::end(Mark), 0);
    }

    void Free(int32_t cell) { Occ[(cell + Pad) >> 6] &= ~(uint64_t{1} << ((cell + Pad) & 63)); }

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

    // The region of five squares just flooded (in Queue) has the shape of
    // an orientation among `slots`. A region too tall for a mask is let pass.
    bool PocketFits(uint64_t slots) const {
        int32_t first = Queue[0];
        for (int k = 1; k < 5; ++k) first = std::min<int32_t>(first, Queue[k]);
        Bits128 shape = 0;
        for (int k = 0; k < 5; ++k) {
            const int32_t d = Queue[k] - first;
            if (d > 127) return true;
            shape |= static_cast<Bits128>(1) << d;
        }
        return ShapeAmong(shape, slots, s.Mask);
    }

    // With orientation `slot` just taken at `anchor`: whether every region
    // of free squares still keeps the pocket rule (pockets.h).
    //
    // Only regions next to the piece can have changed, and the total number
    // of free squares is still a multiple of five. Each gets a flood fill
    // that stops at FloodCap squares: small pockets are judged exactly, and if
    // at most one region turns out large, its size is the total minus all the
    // others, a multiple of five as well. Only when two large regions appear
    // are they counted in full. `others`: the slots of the pieces still off
    // the board.
    bool RegionsStayWhole(int32_t anchor, int slot, uint64_t others) {
        if (Stamp > UINT32_MAX - 64) {
            std::fill(std::begin(Mark), std::end(Mark), 0);
            Stamp = 0;
        }
        const int16_t* nb = s.Neighbours[slot];
        const int count = s.NeighbourCount[slot];
        uint32_t base = Stamp;
        int large = 0;
        for (int k = 0; k < count; ++k) {
            const int32_t c = anchor + nb[k];
            if (Taken(c) || Mark[c + MarkPad] > base) continue;
            const int size = Flood(c, FloodCap, base);
            if (size == Capped)
                ++large;
            else if (size > 0 && !PocketCanBeFilled(size, [&] { return PocketFits(others); }))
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

    // Every region of free squares must be a multiple of five, and there
    // must be pieces enough. A placement uses one piece and five squares, so
    // the second test never changes its outcome during the search; it is
    // made once, here.
    bool CanBeCovered() {
        int available = 0;
        for (int p = 1; p <= PieceCount; ++p) available += s.PieceSlots[p] != 0;
        int free = 0;
        for (int32_t c = 1; c < ScanEnd; ++c) free += !Taken(c);
        if (free % 5 != 0 || free > 5 * available) return false;
        for (int32_t c = 1; c < ScanEnd; ++c)
            if (!Taken(c) && Mark[c + MarkPad] == 0 && Flood(c, INT_MAX, Stamp) % 5 != 0) return false;
        return true;
    }
};

// The first slot at `anchor` that fits and keeps the rules of a pruned walk,
// from the slots in `candidates`; it is taken into the picture. -1 if none.
template <bool Prune>
int TryCandidates(GridPicture& g, int32_t anchor, Bits128 window, uint64_t candidates, uint64_t available) {
    const SlotTable& s = g.s;
    for (; candidates != 0; candidates &= candidates - 1) {
        const int i = std::countr_zero(candidates);
        if ((window & s.Mask[i]) != 0) continue;
        g.Flip(anchor, s.Mask[i]);
        if constexpr (Prune) {
            if (!g.RegionsStayWhole(anchor, i, available & ~s.PieceSlots[s.SlotPiece[i]])) {
                g.Flip(anchor, s.Mask[i]);
                continue;
            }
        }
        return i;
    }
    return -1;
}

// The pieces on the board, by depth.
struct GridPieces final : PieceSource {
    const SlotTable& s;
    int32_t Anchor[PieceCount + 1] = {};
    int Slot[PieceCount + 1] = {};
    explicit GridPieces(const SlotTable& slots) : s(slots) {}
    void Get(int32_t depth, int32_t& anchor, int32_t& piece, int32_t& orientation) const override {
        anchor = Anchor[depth];
        piece = s.SlotPiece[Slot[depth]];
        orientation = s.SlotOrientation[Slot[depth]];
    }
};

// One placement, solution or removal per turn of the loop, StopRequested
// tested before each.
template <bool Prune>
SearchEnd Walk(LiveBoard& live, GridPicture& g) {
    const SlotTable& s = g.s;
    GridPieces on(s);
    const LiveBoard::Using using_(live, on);
    int32_t Anchor = 1;
    int next = 0;                                  // the first slot still to try at Anchor
    uint64_t available = s.AllSlots();             // the slots of the pieces not on the board
    uint32_t piecesLeft = (1u << PieceCount) - 1;  // bit p-1: piece p is not on the board
    int64_t found = 0;                             // solutions reported so far
    int64_t foundBefore[PieceCount + 1] = {};      // `found` when the piece at each depth was placed

    while (!StopRequested) {
        // Every cell before Anchor is taken, so the scan never goes back.
        Anchor = g.NextFree(Anchor);
        const int32_t Depth = live.Depth();
        int slot = -1;
        if (Anchor >= g.ScanEnd) {
            ++found;
            live.ReportSolution();
        } else {
            const Bits128 window = g.Window(Anchor);
            uint64_t candidates =
                s.Candidates[SlotTable::CandidateIndex(window)] & available & (next < 64 ? ~uint64_t{0} << next : 0);
            const uint32_t tag = GridDeadPositions::Tag(Anchor, piecesLeft);
            if (Prune && next == 0 && Depth > 0 && GridDead.IsDead(window, tag)) candidates = 0;
            slot = TryCandidates<Prune>(g, Anchor, window, candidates, available);
            if (Prune && slot < 0 && Depth > 0 && found == foundBefore[Depth]) GridDead.MarkDead(window, tag);
        }

        if (slot >= 0) {
            const int32_t Piece = s.SlotPiece[slot];
            on.Anchor[Depth + 1] = Anchor;
            on.Slot[Depth + 1] = slot;
            live.Place();
            available &= ~s.PieceSlots[Piece];
            piecesLeft &= ~(1u << (Piece - 1));
            foundBefore[Depth + 1] = found;
            next = 0;
        } else if (Depth <= 0) {
            return SearchEnd::Exhausted;
        } else {
            slot = on.Slot[Depth];
            const int32_t Piece = s.SlotPiece[slot];
            Anchor = on.Anchor[Depth];
            available |= s.PieceSlots[Piece];
            piecesLeft |= 1u << (Piece - 1);
            g.Flip(Anchor, s.Mask[slot]);
            // the trial at this anchor resumes with the next orientation
            next = slot + 1;
            live.Remove();
        }
    }
    return SearchEnd::Stopped;
}

}  // namespace

bool GridCanBeCovered(const SearchBoard& board, const SlotTable& slots) {
    GridPicture g(board, slots, true);
    return g.CanBeCovered();
}

SearchEnd WalkGrid(LiveBoard& live, const SearchBoard& board, const SlotTable& slots, bool prune) {
    GridPicture g(board, slots, prune);
    if (!prune) return Walk<false>(live, g);
    GridDead.Clear();
    return Walk<true>(live, g);
}
