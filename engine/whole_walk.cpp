// The walk on a whole-board picture; see whole_walk.h.
#include "whole_walk.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "dead_positions.h"
#include "kept_tilings.h"
#include "whole_board.h"

namespace {

// The state of one walk. Positions are remembered as dead on boards of up
// to two words, where the taken squares fit the table's entries. Part: the
// walk of one part of a split search, which may have a table of its own.
template <int N, bool Prune, bool Collect, bool Part = false>
struct WholeWalk final : PieceSource {
    static constexpr bool Remember = Prune && N <= 2;

    LiveBoard& live;
    const SlotTable& s;
    const WholeBoard<N>& b;
    KeptTilings* kept;
    WholeDeadPositions* dead = &WholeDead;
    ThreadDeadPositions* own = nullptr;  // a part's walk: its thread's table for the deepest levels
    // A part's walk: told to the tables with the pieces left, so that walks
    // on different pictures sharing the tables meet none of each other's
    // positions (see CollectPart).
    uint32_t tableTag = 0;
    const SubTree* start = nullptr;
    int8_t SlotStack[PieceCount + 1] = {};
    int16_t CellStack[PieceCount + 1] = {};

    WholeWalk(LiveBoard& l, const SlotTable& slots, const WholeBoard<N>& board, KeptTilings* k)
        : live(l), s(slots), b(board), kept(k) {}

    // A walk in a thread of its own ends on its Cancel, any other on Stop.
    bool Stopped() const {
        if (Collect && kept->Cancel != nullptr) return kept->Cancel->load(std::memory_order_relaxed);
        return StopRequested;
    }

    void Get(int32_t depth, int32_t& anchor, int32_t& piece, int32_t& orientation) const override {
        anchor = b.GridCell[CellStack[depth]];
        piece = s.SlotPiece[SlotStack[depth]];
        orientation = s.SlotOrientation[SlotStack[depth]];
        // A board laid down another way shows its pieces where they lie on
        // the board itself, in the orientations of the table the live board
        // shows them with (the board's own, or the one set up for a search
        // by classes, see MapSlotsBack); a board searched as it is already
        // has them.
        if (Collect && kept->Turn.Way != 0) kept->OnBoard(anchor, SlotStack[depth], anchor, orientation);
    }

    // Keeps the tiling of `Depth` pieces on the stacks; false when it cannot
    // be kept.
    bool Keep(int32_t Depth) {
        int16_t cells[PieceCount];
        int8_t slots[PieceCount];
        for (int d = 1; d <= Depth; ++d) cells[d - 1] = b.GridCell[CellStack[d]], slots[d - 1] = SlotStack[d];
        return kept->Add(cells, slots, Depth);
    }

    // Exhausted: the walk reached its end; Stopped: it was stopped, or a
    // tiling could not be kept (kept->Failed).
    SearchEnd Run();
};

// One placement, solution or removal per turn of the loop, StopRequested
// tested before each. A long function on purpose: its steps, numbered
// below, share the locals of the hot loop.
//  1. the walk's state, and the placements it starts from
//  2. the word of cells near the anchor
//  3. the keys of positions, and where positions are remembered
//  4. the table lookups and the children of a node
//  5. the loop: a. the anchor, b. a tiling, c. the next child,
//     d. placing it, e. the end of the walk, f. taking a piece back
//
// What the loop reads at every step is held in locals, which stay in
// registers: a member would be read again from memory after every store
// to the stacks, since a store through an 8-bit type may alias anything.
template <int N, bool Prune, bool Collect, bool Part>
SearchEnd WholeWalk<N, Prune, Collect, Part>::Run() {
    // 1. The walk's state, and the placements it starts from.
    const LiveBoard::Using using_(live, *this);
    const WholeBoard<N>& b = this->b;
    const SlotTable& s = this->s;
    WholeDeadPositions* const dead = this->dead;
    ThreadDeadPositions* const own = this->own;
    const uint32_t picture = tableTag;
    int8_t* const slotStack = SlotStack;
    int16_t* const cellStack = CellStack;
    uint64_t candidateStack[PieceCount + 1] = {};  // the slots left to try at each depth's anchor
    int64_t foundBefore[PieceCount + 1] = {};      // `found` when the piece at each depth was placed

    int32_t Depth = 0;
    int64_t found = 0;                  // solutions reported so far
    uint64_t available = s.AllSlots();  // the slots of the pieces not on the board
    Bits<N> occ = b.Occ;
    uint32_t pieces = 0;  // bit p: piece p is off the board and has orientations
    for (int p = 1; p <= PieceCount; ++p)
        if (s.PieceSlots[p] != 0) pieces |= 1u << p;
    // Positions are remembered while MinRemembered pieces or more are left:
    // down to this depth, each depth having taken one piece off.
    const int32_t rememberTo = PopCount(pieces) - MinRemembered;
    // and, in a part's walk with a table of its own, in that table below
    // this depth
    const int32_t shareTo = rememberTo - ThreadLevels;
    int32_t base = 0;  // the walk ends when it would take back the piece at this depth
    if (start != nullptr) {
        for (int32_t d = 1; d <= start->Depth; ++d) {
            const int slot = start->Slots[d];
            occ.Toggle(b.Place[start->Cells[d]][slot]);
            available &= ~s.PieceSlots[s.SlotPiece[slot]];
            pieces &= ~(1u << s.SlotPiece[slot]);
            slotStack[d] = start->Slots[d];
            cellStack[d] = start->Cells[d];
        }
        Depth = base = start->Depth;
        // the pieces it starts with are on the live board too, for the
        // walk in the calling thread
        if (!(Collect && kept->Cancel != nullptr))
            for (int32_t d = 1; d <= base; ++d) live.Place();
    }

    // 2. On most boards one word, the 64 cells from the anchor on, holds every
    // square of a piece placed there and the cells its lookups read. The
    // walk then keeps that word (`near`, occ.At(k)) beside the picture: a
    // placement is one XOR on it, and the lookups, the checks and the key of
    // the position a placement leads to read it instead of shifting the
    // picture's words (on a board of two words, a 128-bit shift each). A
    // board of one word is its own such word, and keeps none.
    const bool wide = !WholeDeadKey::Compact<N>(b.Stride);
    const bool nearWord = N > 1 && !wide && b.LookupsWithin(0);
    uint64_t near = 0;
    uint64_t nearStack[PieceCount + 1] = {};  // `near` at each depth's anchor, before its piece went on
    // 3. The key of a position holds the 4 * stride - 1 cells after its first
    // free square, so it can be read from the word where that square lies
    // this close to the anchor; the square is then known for the next step
    // too (nextK, else -2).
    const uint64_t reach = WholeDeadKey::Reach(b.Stride);
    const int keyWithin = 64 - 4 * b.Stride;
    int nextK = -2;
    // Such a key holds no square of a piece placed before the walk that lies
    // past its reach: a piece of the start placed at the first free square
    // never does, but one placed further on (the cross, first of the start in
    // a search by the cross) does until the first free square comes within
    // reach of its last square. Before that, the key names that piece by its
    // anchor (StartTag), where the key has room for it, and positions are
    // not remembered where it has none. Past it, every position is told by
    // its key, whatever the start, and the walks from different starts share
    // their dead positions.
    int rememberFrom = 0;
    StartTag tag;
    if (start != nullptr && N > 1 && !wide)
        for (int32_t d = 1; d <= start->Depth; ++d) {
            const int reached = b.Place[start->Cells[d]][start->Slots[d]].Highest() - 4 * b.Stride + 1;
            if (d == 1) {
                tag = WholeDeadKey::TagOf(start->Cells[1], WholeBoard<N>::Cells, b.Stride, reached);
                if (tag.Mask != 0) continue;
            }
            rememberFrom = std::max(rememberFrom, reached);
        }

    // 4. The table entry of the position the last placement led to, found when
    // its line was fetched ahead, and its key; null where no placement led
    // to it. And the entry and key of the position at each depth, where it is
    // marked dead when all its slots have been tried in vain.
    using Entry = WholeDeadPositions::Entry;
    Entry* ahead = nullptr;
    WholeDeadKey aheadKey{};
    Entry* entryStack[PieceCount + 1] = {};
    WholeDeadKey keyStack[PieceCount + 1] = {};
    // The entry of the position with key `key` and pieces `left` at `depth`,
    // in the table for that depth. Also asked for positions too deep to be
    // remembered, whose entry then goes unused, so it must be a valid one
    // all the same.
    auto entryOf = [&](int32_t depth, const WholeDeadKey& key, uint32_t left) -> Entry* {
        if constexpr (Part) {
            left |= picture;
            if (depth > shareTo && own != nullptr) return own->Slot(key, left);
        }
        return dead->Slot(key, left);
    };
    // The slots to try at `k`, the first free square: those that fit, of
    // the pieces off the board, unless the position is known to be dead.
    auto firstCandidates = [&](int k) -> uint64_t {
        if (Remember && Depth > 0 && Depth <= rememberTo && k >= rememberFrom) {
            const WholeDeadKey key = ahead != nullptr ? aheadKey : WholeDeadKey::Of(occ, wide, reach, tag);
            Entry* entry = ahead != nullptr ? ahead : entryOf(Depth, key, pieces);
            entryStack[Depth] = entry;
            keyStack[Depth] = key;
            if (WholeDeadPositions::IsDead(entry, key)) return 0;
        }
        return nearWord ? b.CandidatesNear(near, k, available) : b.Candidates(occ, k, available);
    };
    // The children of a node, by the rule of WholeBoard::ForEachChild in
    // its fast form (the candidates from the word of cells near the anchor,
    // the next position's table entry fetched while the pockets are checked).
    // The first slot among `candidates` whose placement at `k` fits and keeps
    // the rules of a pruned walk, taken into `occ`; -1 if none. The slots
    // after it stay in `candidates`, and the first free square it leaves in
    // nextK where its key told it.
    auto tryCandidates = [&](int k, uint64_t& candidates) -> int {
        const Bits<N>* place = b.Place[k];
        for (; candidates != 0; candidates &= candidates - 1) {
            const int i = std::countr_zero(candidates);
            occ.Toggle(place[i]);
            const uint64_t after = nearWord ? near ^ b.ShapeNear[i] : occ.At(k);
            const uint32_t left = pieces & ~(1u << s.SlotPiece[i]);
            int f = -2;
            if constexpr (Remember) {
                // The position this placement leads to is looked up in the
                // table first thing after it; the check below takes long
                // enough to bring its entry into the cache meanwhile.
                const int ahead0 = std::countr_zero(~after);
                if (nearWord && ahead0 <= keyWithin && k + ahead0 < b.Cells) {
                    f = k + ahead0;
                    aheadKey = WholeDeadKey::Compacted(after >> ahead0, f, reach, tag.At(f));
                } else {
                    aheadKey = WholeDeadKey::Of(occ, wide, reach, tag);
                }
                ahead = entryOf(Depth + 1, aheadKey, left);
                __builtin_prefetch(ahead);
            }
            if constexpr (Prune) {
                if (!b.StaysCoverable(occ, after, k, i, available & ~s.PieceSlots[s.SlotPiece[i]])) {
                    occ.Toggle(place[i]);
                    continue;
                }
            }
            nextK = f;
            candidates &= candidates - 1;
            return i;
        }
        return -1;
    };

    // 5. The anchor and the slots still to try there. After a removal both are
    // taken back from the stack: the grid is again as it was when the anchor
    // was first reached.
    int k = -1;
    uint64_t candidates = 0;
    bool fresh = true;
    while (!Stopped()) {
        if (fresh) {
            // a. Every cell before the first free one is taken, so a placement
            // there is the first square of its piece.
            if constexpr (N > 1) {
                k = nextK != -2 ? nextK : occ.LowestClear();
                nextK = -2;
                if (k >= 0) near = occ.At(k);
            } else {
                k = occ.LowestClear();
            }
            if (k >= 0) candidates = firstCandidates(k);
        }
        int slot = -1;
        if (k < 0) {
            // b. A tiling.
            ++found;
            if constexpr (Collect) {
                if (!Keep(Depth)) {
                    kept->Failed = true;
                    break;
                }
            } else {
                live.ReportSolution();
            }
        } else {
            // c. The next child; none left: a position found dead.
            slot = tryCandidates(k, candidates);
            if (Remember && slot < 0 && Depth > 0 && Depth <= rememberTo && k >= rememberFrom &&
                found == foundBefore[Depth])
                WholeDeadPositions::MarkDead(entryStack[Depth], keyStack[Depth]);
        }

        if (slot >= 0) {
            // d. Placing it.
            const int32_t Piece = s.SlotPiece[slot];
            if constexpr (Collect) {
                if (Depth == 0) kept->FirstCell = b.GridCell[k], kept->FirstDone = slot;
            }
            available &= ~s.PieceSlots[Piece];
            pieces &= ~(1u << Piece);
            ++Depth;
            foundBefore[Depth] = found;
            slotStack[Depth] = static_cast<int8_t>(slot);
            cellStack[Depth] = static_cast<int16_t>(k);
            candidateStack[Depth] = candidates;
            if constexpr (N > 1) nearStack[Depth] = near;
            fresh = true;
            // a walk in a thread of its own counts for itself and shows nothing
            if (Collect && kept->Cancel != nullptr)
                ++kept->Placements;
            else
                live.Place();
        } else if (Depth <= base) {
            // e. The end of the walk.
            if constexpr (Collect) kept->Exhausted = true;
            return SearchEnd::Exhausted;
        } else {
            // f. Taking the deepest piece back.
            slot = slotStack[Depth];
            const int32_t Piece = s.SlotPiece[slot];
            occ.Toggle(b.Place[cellStack[Depth]][slot]);
            available |= s.PieceSlots[Piece];
            pieces |= 1u << Piece;
            // the trial at this anchor resumes with the next orientation
            k = cellStack[Depth];
            candidates = candidateStack[Depth];
            if constexpr (N > 1) near = nearStack[Depth];
            fresh = false;
            --Depth;
            if constexpr (Collect) {
                if (Depth == 0) kept->FirstDone = slot + 1;
            }
            if (Collect && kept->Cancel != nullptr)
                live.LetEventsThroughAt(Depth);
            else
                live.Remove();
        }
    }
    return SearchEnd::Stopped;
}

template <bool Prune, bool Collect>
SearchEnd Walk(LiveBoard& live, const WholePicture& picture, const SlotTable& s, KeptTilings* kept) {
    // The dead-position table takes boards of up to two words.
    if (Prune && picture.Words() <= 2) WholeDead.Clear();
    return picture.Visit([&](const auto& b) {
        return WholeWalk<std::decay_t<decltype(b)>::Cells / 64, Prune, Collect>(live, s, b, kept).Run();
    });
}

// The collecting walk in the calling thread from `start`.
template <int N>
void WalkFrom(LiveBoard& live, const SlotTable& s, const WholeBoard<N>& b, KeptTilings& kept, const SubTree& start) {
    WholeWalk<N, true, true> walk(live, s, b, &kept);
    walk.start = &start;
    walk.Run();
}

template <int N>
std::vector<FirstPlacement> CrossesOf(const SlotTable& s, const WholeBoard<N>& b, const BoardTurn& turn,
                                      const int8_t* symmetries, int symmetryCount, std::vector<int32_t>* classes) {
    std::vector<FirstPlacement> crosses;
    if (classes != nullptr) classes->clear();
    const uint64_t others = s.AllSlots() & ~s.PieceSlots[CrossPiece];
    for (int k = 0; k < WholeBoard<N>::Cells; ++k)
        for (uint64_t c = b.Fits[k] & s.PieceSlots[CrossPiece]; c != 0; c &= c - 1) {
            const int i = std::countr_zero(c);
            Bits<N> occ = b.Occ;
            occ.Toggle(b.Place[k][i]);
            if (!b.StaysCoverableWhole(occ, k, i, others)) continue;
            // The images of a cross are crosses: of those the symmetries map
            // onto one another, the one with the first square first is kept.
            int32_t squares[5] = {};
            int n = 0;
            for (Bits<N> left = b.Place[k][i]; !left.Empty() && n < 5; ++n) {
                const int p = left.Lowest();
                squares[n] = turn.Back(b.GridCell[p]);
                left.Toggle(Bits<N>::Single(p));
            }
            const int32_t least = *std::min_element(squares, squares + n);
            bool first = true;
            for (int m = 0; m < symmetryCount && first; ++m) {
                const BoardTurn onto{symmetries[m], turn.Width, turn.Height};
                for (int j = 0; j < n && first; ++j) first = least <= onto.Walked(squares[j]);
            }
            if (!first) continue;
            crosses.push_back({static_cast<int16_t>(k), static_cast<int8_t>(i)});
            if (classes != nullptr) {
                // its middle square, the mean of the five
                int32_t middle = 0;
                for (int j = 0; j < n; ++j) middle += squares[j];
                classes->push_back(middle / n);
            }
        }
    return crosses;
}

}  // namespace

std::vector<FirstPlacement> Crosses(const WholePicture& picture, const SlotTable& slots, const BoardTurn& turn,
                                    const int8_t* symmetries, int symmetryCount, std::vector<int32_t>* classes) {
    return picture.Visit(
        [&](const auto& b) { return CrossesOf(slots, b, turn, symmetries, symmetryCount, classes); });
}

SearchEnd WalkWhole(LiveBoard& live, const WholePicture& picture, const SlotTable& slots, bool prune) {
    return prune ? Walk<true, false>(live, picture, slots, nullptr) : Walk<false, false>(live, picture, slots, nullptr);
}

void CollectWhole(LiveBoard& live, const WholePicture& picture, const SlotTable& slots, KeptTilings& kept) {
    if (!kept.ByCross) {
        Walk<true, true>(live, picture, slots, &kept);
        return;
    }
    // one walk from each cross, the dead positions shared, each ending with
    // the cross on the board: it is taken off before the next
    if (picture.Words() <= 2) WholeDead.Clear();
    for (const FirstPlacement& cross : kept.Crosses) {
        const SubTree start = SubTree::From(cross);
        kept.Exhausted = false;
        picture.Visit([&](const auto& b) { WalkFrom(live, slots, b, kept, start); });
        if (!kept.Exhausted || kept.Failed) return;
        live.Remove();
    }
    kept.Exhausted = true;
}

namespace {

// A thread's walk reports nothing and takes no events.
class SilentHost final : public SolveHost {
public:
    void ReportTiling() override {}
};

template <int N, bool Prune>
void WalkPart(const SlotTable& slots, const WholeBoard<N>& board, KeptTilings& kept, const SubTree& part,
              WholeDeadPositions* dead, ThreadDeadPositions* own, uint32_t tableTag) {
    SilentHost silent;
    // Its own live board, on which no piece is ever placed: the walk only
    // lets events through to the silent host.
    LiveBoard live(silent);
    WholeWalk<N, Prune, true, true> walk(live, slots, board, &kept);
    walk.dead = dead;
    walk.own = own;
    walk.tableTag = tableTag;
    walk.start = &part;
    walk.Run();
}

}  // namespace

template <int N>
void CollectPart(const SlotTable& slots, const WholeBoard<N>& board, KeptTilings& kept, const SubTree& part,
                 WholeDeadPositions* dead, ThreadDeadPositions* own, bool prune, int picture) {
    // The pieces left take bits 1 to PieceCount of what the tables are told;
    // the picture goes above them.
    const uint32_t tableTag = static_cast<uint32_t>(picture) << (PieceCount + 1);
    if (prune)
        WalkPart<N, true>(slots, board, kept, part, dead, own, tableTag);
    else
        WalkPart<N, false>(slots, board, kept, part, dead, own, tableTag);
}

template void CollectPart<1>(const SlotTable&, const WholeBoard<1>&, KeptTilings&, const SubTree&, WholeDeadPositions*,
                             ThreadDeadPositions*, bool, int);
template void CollectPart<2>(const SlotTable&, const WholeBoard<2>&, KeptTilings&, const SubTree&, WholeDeadPositions*,
                             ThreadDeadPositions*, bool, int);
template void CollectPart<3>(const SlotTable&, const WholeBoard<3>&, KeptTilings&, const SubTree&, WholeDeadPositions*,
                             ThreadDeadPositions*, bool, int);
template void CollectPart<4>(const SlotTable&, const WholeBoard<4>&, KeptTilings&, const SubTree&, WholeDeadPositions*,
                             ThreadDeadPositions*, bool, int);
