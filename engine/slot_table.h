// The orientations a search may use, as slots: numbered in the order the
// search tries them (piece 1's orientations first, then piece 2's, and so
// on), so that a set of slots is one 64-bit word and trying them in order is
// counting trailing zeros. Built once per search from its piece table, and
// shared by every path.
#pragma once

#include <algorithm>
#include <cstdint>

#include "bits.h"
#include "search_board.h"

// The twelve pieces have 63 orientations, which fit one 64-bit set.
constexpr int MaxSlots = 64;
constexpr int MaxNeighbours = 16;

// The lookup of slots by the cells at offsets 1..3 and 28..32 from the anchor
// (bits 0..2 and 3..7 of the index).
constexpr int CandidateIndexBits = 8;

struct SlotTable {
    int SlotCount = 0;
    int8_t SlotPiece[MaxSlots];
    int8_t SlotOrientation[MaxSlots];
    Bits128 Mask[MaxSlots];               // the five squares on the grid, seen from the anchor
    uint64_t PieceSlots[PieceCount + 1];  // the slots of each piece
    // Indexed by the cells at offsets 1..3 and 28..32 of the window: the slots
    // none of whose squares there is taken. Most orientations fail on one of
    // those cells, so the full test runs only for the few that are left.
    uint64_t Candidates[1 << CandidateIndexBits];
    // Free-able neighbours of each orientation's squares, as offsets from the
    // anchor. Cells before the anchor are always taken and left out.
    int8_t NeighbourCount[MaxSlots];
    int16_t Neighbours[MaxSlots][MaxNeighbours];

    // Fills the table from `pieces`.
    void Prepare(const OrientationTable& pieces);
    // The same without Mask, Candidates and the neighbours, which only the
    // walk on the grid reads. A search on a whole-board picture lays the
    // board down several times to choose its way, and building those took
    // about a fifth of each time.
    void PrepareSlots(const OrientationTable& pieces);
    void PrepareGridLookups(const OrientationTable& pieces);

    static int CandidateIndex(Bits128 window) {
        const auto w = static_cast<uint64_t>(window);
        return static_cast<int>((w >> 1 & 7) | (w >> 28 & 31) << 3);
    }
    // Every slot.
    uint64_t AllSlots() const {
        uint64_t all = 0;
        for (int p = 1; p <= PieceCount; ++p) all |= PieceSlots[p];
        return all;
    }
};
