// Positions known to hold no solution, for the pruned walks: transposition
// tables of failed positions ("dead positions" in this program).
//
// Many different orders of the same pieces lead to the same position; once
// one of them has been searched in vain, the others are skipped. Skipping a
// position without solutions changes nothing that is reported, and the
// tables are cleared at the start of every pruned search. A position is the
// set of taken cells (every cell before the anchor is taken, and no piece
// reaches more than 120 cells past its own anchor, so 128 cells from the
// anchor on tell the rest) and the pieces left.
//
// Each table is a plain array indexed by a hash; a new entry overwrites the
// old. The tables (6 MB for the walk on the grid, 2 MB for the whole-board
// walk, and 1 MB for each thread of a split search) live as long as the
// program, in memory of their own (large_pages.h).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>

#include "bits.h"
#include "stukjes.h"
#include "tunables.h"

inline uint64_t HashPosition(uint64_t low, uint64_t high) {
    return low * 0x9E3779B97F4A7C15ull ^ high * 0xC2B2AE3D27D4EB4Full;
}

// The walk on the grid: a position is its anchor, its 128-bit window and the
// pieces left, the last two packed into a tag beside the window.
struct GridDeadPositions {
    // bit 0: the entry is in use; bits 1..PieceCount: the pieces left; above
    // those, the anchor.
    static constexpr int AnchorShift = PieceCount + 1;
    struct Entry {
        uint64_t Low, High;
        uint32_t Tag;  // 0: empty
    };
    static uint32_t Tag(int32_t anchor, uint32_t piecesLeft) {
        return static_cast<uint32_t>(anchor) << AnchorShift | piecesLeft << 1 | 1;
    }
    Entry& Slot(Bits128 window, uint32_t tag) {
        const uint64_t h = HashPosition(static_cast<uint64_t>(window), static_cast<uint64_t>(window >> 64)) ^
                           tag * 0x165667B19E3779F9ull;
        return Entries[h >> (64 - DeadBits)];
    }
    bool IsDead(Bits128 window, uint32_t tag) {
        const Entry& d = Slot(window, tag);
        return d.Tag == tag && d.Low == static_cast<uint64_t>(window) && d.High == static_cast<uint64_t>(window >> 64);
    }
    void MarkDead(Bits128 window, uint32_t tag) {
        Slot(window, tag) = {static_cast<uint64_t>(window), static_cast<uint64_t>(window >> 64), tag};
    }
    void Clear();

    Entry Entries[1 << DeadBits];
};

// The tag of a start piece in the keys of a walk's positions (see
// WholeDeadKey::Of).
struct StartTag {
    uint64_t Mask = 0;  // the tag, in the key's bits between the cells and f
    int Below = 0;      // the first free squares it is added at lie before this
    uint64_t At(int f) const { return f < Below ? Mask : 0; }
};

// The walk on a whole board of one or two words: the taken squares and the
// pieces left describe a position completely, and the taken squares fit one
// word (WholeDeadKey). An entry holds that word only, so eight share a cache
// line: the pieces left are told by where it lies. For given taken squares,
// different sets of pieces left land on different entries (the set, at most
// twelve bits, times an odd number is added to the squares' hash, a
// one-to-one step modulo the table size), so an entry that matches was
// stored for the very same pieces left. An empty entry never matches: no
// key is zero.
//
// The threads of a split search (split_search.cpp) share one table, each
// word read and written whole.
//
// A board of two words more than 14 squares wide is the exception (the
// search lays a board down along its short side, and searches it as it is
// only where that cannot be done): its taken squares take both words, and
// its entries two table words each, the high word stored mixed with the low
// one. Read while another thread writes it, such an entry may pair
// the low word of one position with the high word of another; with the mix,
// the pair matches the position looked up only if the two positions' words
// collide under it, where without it two dead positions that each share a
// word with it would do.
struct WholeDeadKey {
    uint64_t Low, High;  // High: wide entries only
    uint64_t Hash;
    bool Wide;

    // One multiplication by an odd number: cheap enough for every lookup.
    static uint64_t Mix(uint64_t low) { return low * 0xD6E8FEB86659FD93ull; }

    // Whether the taken squares of a board of N words `stride` cells a row
    // fit one word.
    template <int N>
    static bool Compact(int stride) {
        return N == 1 || 4 * stride - 1 <= 57;
    }
    // The cells after the first free square that a compact key holds (see
    // Of), as a mask.
    static uint64_t Reach(int stride) {
        return 4 * stride - 1 >= 64 ? ~uint64_t{0} : (uint64_t{1} << (4 * stride - 1)) - 1;
    }
    // The key of the position `occ`, all of whose cells before the first
    // free one are taken. Below the first free square f every cell is taken,
    // and no piece reaches more than four rows past its first square, which
    // lies before f: the cells from f + 4 * stride on are as the board left
    // them. So f (7 bits) and the 4 * stride - 1 cells after it (`reach`)
    // tell the taken squares.
    //
    // A walk that starts with a piece placed further on (StartTag) adds the
    // tag of that piece, which tells the cells past the reach, while f lies
    // before it.
    template <int N>
    [[gnu::always_inline]] static WholeDeadKey Of(const Bits<N>& occ, bool wide, uint64_t reach,
                                                  const StartTag& tag = {}) {
        if constexpr (N == 1) {
            return {occ.w[0], 0, HashPosition(occ.w[0], 0), false};
        } else {
            if (wide) return {occ.w[0], occ.w[N - 1] ^ Mix(occ.w[0]), HashPosition(occ.w[0], occ.w[N - 1]), true};
            // a full board has no first free square; its key is never used,
            // but must be a key all the same
            const int f = occ.LowestClear() & 127;
            return Compacted(occ.At(f), f, reach, tag.At(f));
        }
    }
    // The same from `cells`, the cells from f on, of which the 4 * stride
    // after f must be the board's, and the tag that f is given.
    [[gnu::always_inline]] static WholeDeadKey Compacted(uint64_t cells, int f, uint64_t reach, uint64_t tag = 0) {
        const uint64_t key = (cells >> 1 & reach) | tag | static_cast<uint64_t>(f) << 57;
        return {key, 0, HashPosition(key, 0), false};
    }
    // The tag of a start piece, one of `count` told apart by `index` (0 to
    // count - 1), for a board `stride` cells a row, where one fits between
    // the cells and f; else none.
    static StartTag TagOf(int index, int count, int stride, int below) {
        const int cells = 4 * stride - 1;
        if (count + 1 > (int64_t{1} << (57 - cells))) return {};
        return {static_cast<uint64_t>(index + 1) << cells, below};
    }
};

// The walks of a split search on up to this many pictures (the board laid
// down different ways) share the tables, each picture told apart by its
// number beside the pieces left (see CollectPart).
constexpr int PictureBits = 3;
constexpr int MaxSplitPictures = 1 << PictureBits;

// 2^Size words; PieceCount + PictureBits bits or more (for wide entries, of
// two words, one more) keep the step by the pieces left and the picture one
// to one.
template <int Size>
struct WholeDeadTable {
    static_assert(Size > PieceCount + PictureBits,
                  "the table tells the pieces left and the picture by an entry's place");
    using Entry = uint64_t;
    Entry* Slot(const WholeDeadKey& key, uint32_t pieces) {
        const int bits = Size - key.Wide;
        const uint64_t index =
            ((key.Hash >> (64 - bits)) + (pieces >> 1) * 0x9E3779B1ull) & ((uint64_t{1} << bits) - 1);
        return &Words[index << key.Wide];
    }
    // Whether `d`, the entry Slot gives for the position, holds it; and
    // storing it there. Both are made once per step, in the search's
    // innermost loop; the walk keeps the entry from Slot to the test and on
    // to the mark.
    [[gnu::always_inline]] static bool IsDead(Entry* d, const WholeDeadKey& key) {
        if (std::atomic_ref<uint64_t>(d[0]).load(std::memory_order_relaxed) != key.Low) return false;
        return !key.Wide || std::atomic_ref<uint64_t>(d[1]).load(std::memory_order_relaxed) == key.High;
    }
    [[gnu::always_inline]] static void MarkDead(Entry* d, const WholeDeadKey& key) {
        std::atomic_ref<uint64_t>(d[0]).store(key.Low, std::memory_order_relaxed);
        if (key.Wide) std::atomic_ref<uint64_t>(d[1]).store(key.High, std::memory_order_relaxed);
    }
    void Clear() { std::fill(std::begin(Words), std::end(Words), 0); }

    Entry Words[1 << Size];
};

struct WholeDeadPositions : WholeDeadTable<DeadBits> {};

// Each thread of a split search also has a small table of its own, for the
// positions at the last ThreadLevels depths where positions are remembered
// (whole_walk.cpp); those are looked up there only. Its size and why:
// tunables.h.
struct ThreadDeadPositions : WholeDeadTable<ThreadDeadBits> {};

// Both are cleared before every search that uses them.
extern GridDeadPositions& GridDead;
extern WholeDeadPositions& WholeDead;
