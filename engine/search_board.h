// A board as one search sees it: its squares and the piece table it is
// covered with, as a value. A search takes it from the program's grid and
// piece table once, when it starts, and reads only its own copy from then
// on: a board laid down another way, or a piece table set up for a search
// by classes, is a new value, and the program's grid and table are never
// borrowed for it. Only the live board (live_board.h) writes the program's
// grid during a search.
#pragma once

#include <cstdint>

#include "board_turn.h"
#include "stukjes.h"

// A pentomino has at most eight orientations (four turns, each mirrored).
constexpr int MaxOrientations = 8;

// The orientations of every piece, numbered from 1 as in PieceOffsets:
// Offsets[piece][o] is orientation o's squares, the first 0 and the others
// ascending offsets from it.
struct OrientationTable {
    int32_t Offsets[PieceCount + 1][MaxOrientations + 1][5];
    int32_t Count[PieceCount + 1];

    // The program's piece table as it is now.
    static OrientationTable FromProgram();

    // The orientations of `piece` a search uses, 0..MaxOrientations.
    int Usable(int piece) const;
    // The orientation of `piece` with the squares `shape` (offsets from its
    // first square, ascending); 0 if none.
    int Of(int32_t piece, const int32_t* shape) const;
    // Stores `shape` as orientation o of `piece`; touches no count.
    void Set(int32_t piece, int o, const int32_t* shape);
    // Gives piece 10 its eight orientations, in their default order: every
    // tiling is then listed, unreduced by the board's symmetries.
    void GiveAllOf10();
    // The number of pieces that have an orientation.
    int PiecesLeft() const;

    bool operator==(const OrientationTable&) const = default;
};

// Piece 10's eight orientations in their default order (as the symmetry
// analysis numbers them), entries 1..8.
void DefaultOrientationsOf10(int32_t (*out)[5]);

struct SearchBoard {
    // The bounding box; the squares in it are the cells of Cells that hold 0,
    // every other cell holds -1. Cells are numbered as in BoardCells.
    int32_t Width = 0, Height = 0;
    int32_t Cells[GridCells];
    OrientationTable Pieces;

    // The board in the program's grid (its free squares; a piece standing
    // there leaves its squares out) with the program's piece table.
    static SearchBoard FromProgram();

    // The end of the search's scan: cells 1 .. LastAnchor() - 1.
    int32_t LastAnchor() const { return Height * RowStride; }
    int FreeSquares() const;
    // The first free square in reading order, or -1.
    int32_t FirstFree() const;
    // The ways (BoardTurn) that lay the board onto itself, way 0 first;
    // their number.
    int Symmetries(int8_t* out) const;
    // The board laid down `way`, with the same piece table.
    SearchBoard LaidDown(int way) const;
};
