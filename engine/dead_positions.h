// Positions known to hold no solution, for the pruned walks.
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
// old. All hash the 128 bits of the position the same way. The tables (6
// and 4 MB, and 1 MB for each thread of a split search) live as long as the
// program, in memory of their own (large_pages.h).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>

#include "bits.h"
#include "stukjes.h"

// Positions with one or two pieces left are settled by a few fit tests at
// most; remembering them only pushes out entries worth more.
constexpr int MinRemembered = 3;

// 2^DeadBits entries per table.
constexpr int DeadBits = 18;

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

// The walk on a whole board of one or two words: the taken squares and the
// pieces left describe a position completely. An entry holds the taken
// squares only, in 16 bytes, so four share a cache line: the pieces left are
// told by where it lies. For given taken squares, different sets of pieces
// left land on different entries (the set, at most twelve bits, times an odd
// number is added to the squares' hash, a one-to-one step modulo the table
// size), so an entry whose squares match was stored for the very same pieces
// left. An empty entry never matches: a position looked up has a piece on
// the board.
//
// The threads of a split search (split_search.cpp) share one table. Its
// words are read and written one at a time, so an entry read while another
// thread writes it may pair the low word of one position with the high word
// of another. The high word is therefore stored mixed with the low one: such
// a pair matches the position looked up only if the two positions' words
// collide under the mix, where without it two dead positions that each share
// a word with it would do.
struct WholeDeadEntry {
    uint64_t Low, High;  // High: the high word ^ Mix(Low)
};

// 2^Size entries; twelve bits or more keep the step by the pieces left one
// to one.
template <int Size>
struct WholeDeadTable {
    static_assert(Size >= PieceCount, "the table tells the pieces left by an entry's place");
    using Entry = WholeDeadEntry;
    // One multiplication by an odd number: cheap enough for every lookup.
    static uint64_t Mix(uint64_t low) { return low * 0xD6E8FEB86659FD93ull; }
    template <int N>
    Entry& Slot(const Bits<N>& occ, uint32_t pieces) {
        const uint64_t index =
            (HashPosition(occ.w[0], N > 1 ? occ.w[N - 1] : 0) >> (64 - Size)) + (pieces >> 1) * 0x9E3779B1ull;
        return Entries[index & ((uint64_t{1} << Size) - 1)];
    }
    // Whether `d`, the entry Slot gives for the position (`occ`, pieces
    // left), holds it; and storing it there. Both are made once per step, in
    // the search's innermost loop; the walk keeps the entry from Slot to the
    // test and on to the mark. The mix is of the position's own low word, so
    // that it is computed while the entry is still being read.
    template <int N>
    [[gnu::always_inline]] static bool IsDead(Entry& d, const Bits<N>& occ) {
        const uint64_t low = std::atomic_ref<uint64_t>(d.Low).load(std::memory_order_relaxed);
        const uint64_t high = std::atomic_ref<uint64_t>(d.High).load(std::memory_order_relaxed);
        return low == occ.w[0] && high == ((N > 1 ? occ.w[N - 1] : 0) ^ Mix(occ.w[0]));
    }
    template <int N>
    [[gnu::always_inline]] static void MarkDead(Entry& d, const Bits<N>& occ) {
        std::atomic_ref<uint64_t>(d.Low).store(occ.w[0], std::memory_order_relaxed);
        std::atomic_ref<uint64_t>(d.High).store((N > 1 ? occ.w[N - 1] : 0) ^ Mix(occ.w[0]), std::memory_order_relaxed);
    }
    void Clear() { std::fill(std::begin(Entries), std::end(Entries), Entry{}); }

    Entry Entries[1 << Size];
};

struct WholeDeadPositions : WholeDeadTable<DeadBits> {};

// Each thread of a split search also has a small table of its own, for the
// positions at the last ThreadLevels depths where positions are remembered
// (whole_walk.cpp); those are looked up there only.
//
// They are most of the positions marked, and the threads search different
// parts of the tree, where they seldom meet one another's. In the shared
// table every such mark took the line away from the other core, whose next
// read of it then waited for the line to come back: two threads made each
// step about a fifth slower than one. At 1 MB the table stays close to its
// core.
constexpr int ThreadDeadBits = 16;
constexpr int ThreadLevels = 4;
struct ThreadDeadPositions : WholeDeadTable<ThreadDeadBits> {};

// Both are cleared before every search that uses them.
extern GridDeadPositions& GridDead;
extern WholeDeadPositions& WholeDead;
