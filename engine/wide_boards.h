// Boards wider than tall, searched along their short side and reported in
// the order of the search on the board itself; see wide_boards.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "live_board.h"
#include "slot_table.h"

// A tiling kept as its pieces in the order the search on the board itself
// places them: anchor, piece and orientation on the board itself.
struct Tiling {
    // piece << KeyPieceShift | orientation per depth, 0 past the last; the
    // order of the keys is the order of the search on the board itself.
    uint8_t Key[PieceCount];
    int16_t Anchor[PieceCount];
};
constexpr int KeyPieceShift = 4;
constexpr int KeyOrientationMask = (1 << KeyPieceShift) - 1;
static_assert(MaxOrientations <= KeyOrientationMask && PieceCount < (256 >> KeyPieceShift));

// More tilings than this are not kept: the search then starts again the
// ordinary way. No board of twelve pieces comes near it.
constexpr size_t MaxKeptTilings = 1000000;

// The tilings found on the transposed picture, with what is needed to turn
// them back.
struct TransposedTilings {
    std::vector<Tiling> List;
    int32_t Offsets[MaxSlots][5];  // each slot's squares on the transposed grid
    int8_t SlotPiece[MaxSlots];
    int SlotCount = 0;
    bool Exhausted = false;  // the search ran to its end
    bool Failed = false;     // too many tilings, no memory, or a shape not found
    // The first anchor of the search, a cell of the transposed grid (-1 until
    // a piece is placed), and the slots there whose subtrees are searched
    // to the end: all below FirstDone.
    int32_t FirstCell = -1;
    int FirstDone = 0;

    // Takes the tiling of `count` pieces, `cells` their anchors on the
    // transposed grid; false when it cannot be kept.
    bool Add(const int16_t* cells, const int8_t* slots, int count);
};

// The pruned search of a board wider than tall, along its short side. False
// when it cannot be made that way; nothing has been reported then, and the
// search is to be made the ordinary way.
bool SolveTransposed(LiveBoard& live);
