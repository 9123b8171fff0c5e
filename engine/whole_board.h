// The whole-board picture: boards whose bounding box, with one wall column
// to its right, fits in 64 * N bits (every catalogue board does) are searched
// on a picture of the board alone, held whole in N words. This file holds
// the picture and the tables built for it per search, and the pruning checks
// the walk (whole_walk.cpp) makes on it.
//
// One bit per cell of the board's own rows (stride width + 1), set when the
// cell is not free. The wall column and everything after the last row stay
// set, so a shift by one column or one row never carries a free square
// across an edge, and a flood fill is a few shifts and ANDs over the whole
// board.
//
// Every placement the board allows is precomputed per anchor as a mask; one
// that would touch a blocked square or leave the board is never listed. The
// fit test is then one AND per word, the first free square a count of
// trailing zeros, and a step touches no table but its anchor's.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <utility>
#include <variant>

#include "bits.h"
#include "pockets.h"
#include "search_board.h"
#include "slot_table.h"

// The slot lookups by the cells near the anchor (see NearFree, FarFree).
constexpr int NearIndexBits = 11;
constexpr int FarIndexBits = 9;
// The largest board side the picture takes, in words.
constexpr int MaxWholeWords = 4;

template <int N>
struct WholeBoard {
    static constexpr int Cells = 64 * N;
    int Stride = 0;
    Bits<N> Occ;
    int16_t GridCell[Cells];
    // By cell: the slots whose placement with its anchor there lies on the
    // board's squares, and those placements.
    uint64_t Fits[Cells];
    Bits<N> Place[Cells][MaxSlots];
    Bits<N> Ring[Cells][MaxSlots];  // the board's squares next to that placement (pruned search only)
    // each orientation with its anchor at bit 0; empty, which no pocket is,
    // for one whose squares do not all fit the picture
    Bits<N> Shape[MaxSlots];
    // Indexed by the four cells right of the anchor (bits 0..3) and the seven
    // below it from three columns left to three right (bits 4..10): the slots
    // none of whose squares there is taken. Most orientations that do not fit
    // fail on one of those cells, so one lookup removes them all.
    uint64_t NearFree[1 << NearIndexBits];
    // The same for the cells two to four rows below the anchor that a piece
    // can reach: five in the second row, three in the third, one in the
    // fourth. A pentomino's squares lie within four steps of its anchor, so
    // the two lookups leave exactly the orientations that fit.
    uint64_t FarFree[1 << FarIndexBits];

    // NearFree without the rule on pockets right of the anchor, which holds
    // only at the first free square.
    uint64_t FitsAnywhere[1 << NearIndexBits];
    // The squares in the first row of a piece, after its first, that touch
    // only the square below them of their piece, as offsets from the first,
    // each with the slots that have such a square there (see
    // DownLegCoverable).
    struct DownLeg {
        int Offset;
        uint64_t Slots;
    };
    static constexpr int MaxDownLegs = 4;
    DownLeg DownLegs[MaxDownLegs];
    int DownLegCount = 0;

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
    // The squares around each orientation that lie in the word from its
    // anchor on, those next to it and those touching it at a corner only,
    // made a forest: each but the first of a group of such squares has a
    // parent one step away (see JoinedAround; pruned search only).
    struct Around {
        uint64_t Squares;
        uint64_t Parent[4];  // the squares whose parent is one to the right, left, below, above
    };
    Around AroundNear[MaxSlots];

    // The lookup index for the anchor k. Needs 4 <= Stride, and Stride <= 60
    // so that both rows lie within one 64-bit read.
    [[gnu::always_inline]] int NearIndex(const Bits<N>& occ, int k) const { return NearIndexOf(occ.At(k)); }
    // Needs Stride <= 30, so that the three rows lie within one read.
    [[gnu::always_inline]] int FarIndex(const Bits<N>& occ, int k) const {
        const int first = k + 2 * Stride - 2;
        return FarIndexOf(first < Cells ? occ.At(first) : 0);
    }
    // The same from the cells from the anchor on (occ.At(k)), and from those
    // from two rows below it, two columns left (occ.At(k + 2 * Stride - 2)).
    [[gnu::always_inline]] int NearIndexOf(uint64_t x) const {
        return static_cast<int>((x >> 1 & 15) | (x >> (Stride - 3) & 127) << 4);
    }
    [[gnu::always_inline]] int FarIndexOf(uint64_t x) const {
        return static_cast<int>((x & 31) | (x >> (Stride + 1) & 7) << 5 | (x >> (2 * Stride + 2) & 1) << 8);
    }
    // Whether both lookups of a cell j cells on from k can be read from the
    // word of cells from k: the far one reaches 4 * Stride cells on.
    [[gnu::always_inline]] bool LookupsWithin(int j) const { return j + 4 * Stride <= 63; }

    // The slots among `available` whose placement with its anchor at `k`,
    // the first free square, fits the free squares of `occ`.
    [[gnu::always_inline]] uint64_t Candidates(const Bits<N>& occ, int k, uint64_t available) const {
        return Fits[k] & available & NearFree[NearIndex(occ, k)] & FarFree[FarIndex(occ, k)];
    }
    // The same from `near`, the cells from k on, where LookupsWithin(0).
    [[gnu::always_inline]] uint64_t CandidatesNear(uint64_t near, int k, uint64_t available) const {
        return Fits[k] & available & NearFree[NearIndexOf(near)] & FarFree[FarIndexOf(near >> (2 * Stride - 2))];
    }

    // The rule for a node's children, written once. The children of the
    // position `occ` with the slots `available` left are the placements at
    // its anchor `k` (its first free square) of the slots that fit there,
    // in ascending slot order: the pieces ascending, each piece's
    // orientations ascending. Pruned, only those that leave every pocket
    // fillable (StaysCoverable). For each, `child(i, left)` is called with
    // slot i's piece on `occ` and `left` the slots of the pieces still off;
    // `occ` must be as it was when `child` returns. Returns the number of
    // slots tried at k.
    // The split (ListParts) and the estimate (EstimateSearchCost) use it as
    // it stands; the walk (whole_walk.cpp) takes the same children in the
    // same order in a faster form, which the tests hold against this one.
    template <bool Prune, class Child>
    [[gnu::always_inline]] int ForEachChild(const SlotTable& s, Bits<N>& occ, int k, uint64_t available,
                                            Child&& child) const {
        const uint64_t candidates = Candidates(occ, k, available);
        for (uint64_t c = candidates; c != 0; c &= c - 1) {
            const int i = std::countr_zero(c);
            const uint64_t left = available & ~s.PieceSlots[s.SlotPiece[i]];
            occ.Toggle(Place[k][i]);
            if (!Prune || StaysCoverable(occ, occ.At(k), k, i, left)) child(i, left);
            occ.Toggle(Place[k][i]);
        }
        return PopCount(candidates);
    }

    // Of `board`, with its slots `s`; false when the board has a free
    // square outside its box, which this picture could not show, or an
    // orientation has a square the slot lookups do not see.
    bool Prepare(const SearchBoard& board, const SlotTable& s, bool prune);

    // The free square c has one free neighbour, the one below: whether some
    // placement of a slot among `slots` that fits still covers it, c being
    // a square of its piece that touches only the one below. Such a piece
    // lies in c's row and the rows under it: to reach the row above, it
    // would have to come back around c's taken neighbours, which takes six
    // squares. So its first square is c, and the slots that fit there (the
    // lookups of the first free square, without the rule on pockets) are
    // exactly its covers of that kind; or, for the U opening upwards, it is
    // two to the left (DownLegs).
    //
    // This is by far the most common dead end (seven in ten on the 6 x 10
    // rectangle), below a piece just placed. Searched for among the
    // placements that could cover it, it made the whole search about a fifth
    // slower.
    [[gnu::always_inline]] bool DownLegCoverable(const Bits<N>& occ, int c, uint64_t slots) const {
        return DownLegCoverable(occ, c, slots, FitsAnywhere[NearIndex(occ, c)] & FarFree[FarIndex(occ, c)]);
    }
    // The same, with the slots whose squares are free at c's lookups
    // (`fitting`) found already.
    [[gnu::always_inline]] bool DownLegCoverable(const Bits<N>& occ, int c, uint64_t slots, uint64_t fitting) const {
        if (Fits[c] & slots & fitting) return true;
        for (int e = 0; e < DownLegCount; ++e) {
            const int a = c - DownLegs[e].Offset;
            if (a < 0) continue;
            for (uint64_t m = slots & DownLegs[e].Slots & Fits[a]; m != 0; m &= m - 1)
                if (Place[a][std::countr_zero(m)].Disjoint(occ)) return true;
        }
        return false;
    }

    // With placement (anchor k, slot i) just taken into `occ`: false when
    // the board can no longer be covered by the pieces left (their slots
    // `others`), judged by the squares around the piece.
    //
    // Before the placement every region of free squares was a multiple of
    // five in size; only the region the piece went into can have changed, by
    // splitting into the parts the ring around the piece touches. Mostly it
    // has not split, and the free squares around the piece show it
    // (JoinedAround). Else each part is flooded from a ring square until it
    // has reached all the ring squares still unaccounted for (then it is the
    // last part, a multiple of five by counting) or stops growing (then it is
    // counted; a part of five must be the shape of a piece left).
    //
    // The flood is first made in the 64 cells from the anchor on, where a
    // step is a few shifts of one word: every cell before the anchor is
    // taken, and the ring mostly lies within them. Only when a part reaches
    // the cells whose neighbours lie past the word is the check made again
    // on the whole board.
    //
    // Before that, a free square next to the piece that has no free
    // neighbour left fails at once, and one whose only free neighbour is
    // below must still be covered by some placement of a piece left that
    // fits (DownLegCoverable, a few lookups). One whose only free neighbour
    // lies another way is left to the flood: searching the placements that
    // could still cover it saved too few positions to pay for itself, on
    // every board measured.
    // Inlined into its callers (the walk, and the sampling and splitting that
    // take the walk's steps): the word-sized check is the walk's inner loop.
    // The check on the whole board is rare and stays out.
    // `near`: occ.At(k), the cells from the anchor on.
    [[gnu::always_inline]] bool StaysCoverable(const Bits<N>& occ, uint64_t near, int k, int i, uint64_t others) const {
        if (!(RingBeyond[k] >> i & 1)) {
            const uint64_t free = ~near & BoardNear[k];
            const uint64_t edge = Edge[k];
            const int stride = Stride;
            uint64_t seeds = RingNear[k][i] & free;
            // free neighbours to the right, left, below and above
            const uint64_t right = free >> 1, left = free << 1, down = free >> stride, up = free << stride;
            const uint64_t two = (right & left) | (down & up) | ((right | left) & (down | up));
            const uint64_t dead = seeds & ~two & ~edge;
            // the cheap ones first: a square with no free neighbour, then
            // those whose one free neighbour is below
            if (dead & ~(right | left | down | up)) return false;
            for (uint64_t d = dead & down; d != 0; d &= d - 1) {
                const int j = std::countr_zero(d);
                // the lookups of the square mostly lie in the word already
                // (on a board of one word, reading the picture is as quick)
                const uint64_t fits =
                    N > 1 && LookupsWithin(j)
                        ? FitsAnywhere[NearIndexOf(near >> j)] & FarFree[FarIndexOf(near >> (j + 2 * stride - 2))]
                        : FitsAnywhere[NearIndex(occ, k + j)] & FarFree[FarIndex(occ, k + j)];
                if (!DownLegCoverable(occ, k + j, others, fits)) return false;
            }
            if (JoinedAround(free, i)) return true;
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
                if (!PocketCanBeFilled(size, [&] { return PocketFitsNear(part, others); })) return false;
                seeds &= ~part;
            }
            return true;
        }
        return StaysCoverableWhole(occ, k, i, others);
    }

    // Whether the free squares around a placement of slot i are all joined
    // to one another through those squares alone, `free` being the board's
    // free squares from the anchor on once it is made; false when they are
    // not, or when it cannot tell. A free square's parent in the forest
    // AroundNear[i] lies next to it, and a wall column ends each row, so two
    // free squares one step apart in the word are neighbours on the board.
    // The free squares of the forest make subtrees, each with one square
    // whose parent is not free, or that has none: if only one square is
    // such, they are all joined. In the search this settles 97 to 100 % of
    // the placements whose ring squares are joined, on the boards measured,
    // without the flood (whose rounds take a step per row); on the Halter
    // 90 %, and on boards three squares wide, where the wall columns break
    // up the forest, far fewer.
    [[gnu::always_inline]] bool JoinedAround(uint64_t free, int i) const {
        const Around& a = AroundNear[i];
        const uint64_t around = a.Squares & free;
        const uint64_t joined = (a.Parent[0] & around >> 1) | (a.Parent[1] & around << 1) |
                                (a.Parent[2] & around >> Stride) | (a.Parent[3] & around << Stride);
        const uint64_t tops = around & ~joined;
        return (tops & (tops - 1)) == 0;
    }

    bool PocketFitsNear(uint64_t pocket, uint64_t slots) const {
        return ShapeAmong(pocket >> std::countr_zero(pocket), slots, ShapeNear);
    }

    [[gnu::noinline]] bool StaysCoverableWhole(const Bits<N>& occ, int k, int i, uint64_t others) const {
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
            if (!PocketCanBeFilled(part.Count(), [&] { return PocketFits(part, others); })) return false;
            for (int j = 0; j < N; ++j) seeds.w[j] &= ~part.w[j];
        }
        return true;
    }

    bool PocketFits(const Bits<N>& pocket, uint64_t slots) const {
        return ShapeAmong(pocket.Down(pocket.Lowest()), slots, Shape);
    }

    // The board's box, in squares.
    int Width = 0, Height = 0;

private:
    // What the slot lookups (NearFree, FitsAnywhere, FarFree, DownLegs)
    // were last made from: they depend on the orientations alone, not on
    // the board, so a picture made again for the same ones (another way of
    // laying a board down, the next count of the play window) keeps them.
    struct LookupsKey {
        int SlotCount = -1;
        bool Prune = false;
        int8_t Row[MaxSlots][5], Column[MaxSlots][5];
    };
    LookupsKey lookupsOf_;
    // Whether the lookups are those of these orientations; if not, the key
    // is set to them.
    bool LookupsMadeFor(const SlotTable& s, const int dRow[][5], const int dCol[][5], bool prune);

    bool PrepareShapes(const SearchBoard& board, const SlotTable& s, int dRow[][5], int dCol[][5]);
    void PrepareLookups(const SlotTable& s, const int dRow[][5], const int dCol[][5], bool prune);
    void PreparePlacements(const SlotTable& s, const int dRow[][5], const int dCol[][5], bool prune);
    void PrepareAround(const SlotTable& s, const int dRow[][5], const int dCol[][5]);
    static bool LeavesPocketRight(int taken);
};

// The words of whole-board picture a board of `width` x `height` squares
// needs: 1 to MaxWholeWords, or 0 when it takes none.
int WholeBoardWordsOf(int32_t width, int32_t height);
inline int WholeBoardWordsOf(const SearchBoard& board) { return WholeBoardWordsOf(board.Width, board.Height); }

// How a WholePicture gives its memory back: to the pool, or to the heap.
template <int N>
struct WholePictureRelease {
    bool pooled = true;  // else from the heap
    void operator()(WholeBoard<N>* board) const;
};

// A whole-board picture of 1 to MaxWholeWords words, owned by the search
// that prepared it: each way of laying a board down is a picture of its
// own, and the threads of a split search share one, only reading it. The
// first picture of each size the program makes is in large pages
// (large_pages.h), others are on the heap; each goes back to a pool when it
// ends, for the next search, so that a program that searches many boards
// sets that memory up once.
class WholePicture {
public:
    // None.
    WholePicture() = default;
    // The picture of `board` with its slots `slots`; none when the board
    // takes no such picture (WholeBoardWordsOf) or cannot be shown on one
    // (WholeBoard::Prepare). Throws std::bad_alloc.
    static WholePicture Of(const SearchBoard& board, const SlotTable& slots, bool prune);
    // A copy, in memory of its own, for helper threads.
    WholePicture Copy() const;

    int Words() const { return static_cast<int>(board_.index()); }
    explicit operator bool() const { return Words() != 0; }

    // f(board) with the picture's WholeBoard<N>; the picture must not be
    // none.
    template <class F>
    decltype(auto) Visit(F&& f) const {
        switch (Words()) {
            case 1:
                return f(std::as_const(*std::get<1>(board_)));
            case 2:
                return f(std::as_const(*std::get<2>(board_)));
            case 3:
                return f(std::as_const(*std::get<3>(board_)));
            default:
                return f(std::as_const(*std::get<4>(board_)));
        }
    }

private:
    template <int N>
    using Owned = std::unique_ptr<WholeBoard<N>, WholePictureRelease<N>>;
    // One from the pool, or new: in large pages the first of its size.
    template <int N>
    static Owned<N> Make();

    std::variant<std::monostate, Owned<1>, Owned<2>, Owned<3>, Owned<4>> board_;
};

// A board ready for a walk on its picture: the board (laid down one way, or
// as it is), with its piece table; its slots; its picture, none where the
// board takes none.
struct LaidBoard {
    SearchBoard Board;
    SlotTable Slots;
    WholePicture Picture;
};
