// Laying the board in the grid down another way for a search, and putting
// it back: the grid, its size and the piece table are rewritten while a way
// is sampled or collected (SavedBoard restores them on every way out). Used
// by the choice of the way (choose_way.cpp) and the collected search
// (turned_boards.cpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "board_turn.h"
#include "slot_table.h"
#include "stukjes.h"

// The piece whose orientations a search by classes holds to one of each set
// the board's symmetries map onto one another (ByAnotherPiece).
constexpr int ClassPiece = 6;

// Gives piece 10 its eight orientations, in their default order: a search
// by classes by another piece, or by the cross, holds none of them back.
// A piece 10 in place (no orientation) keeps none.
void GivePiece10AllOrientations();

// Puts the grid, its size and the piece table back as they were on every
// way out.
struct SavedBoard {
    int32_t Cells[GridCells];
    int32_t Width = BoardWidth, Height = BoardHeight, Last = LastAnchor;
    OrientationTable Pieces;
    SavedBoard() {
        std::copy(std::begin(BoardCells), std::end(BoardCells), Cells);
        Pieces.Take();
    }
    ~SavedBoard() {
        std::copy(std::begin(Cells), std::end(Cells), BoardCells);
        BoardWidth = Width, BoardHeight = Height, LastAnchor = Last;
        Pieces.Give();
    }
};

// Lays the saved board down in the grid the way `turn` says, piece 10 with
// it, and the class piece (ClassPiece) too when `classes` holds the board's
// own piece table of a search by classes; prepares `slots` and the
// whole-board picture for the pruned walk. The picture's size in words, or 0
// when the board so laid down takes none.
int LayDown(const SavedBoard& saved, const BoardTurn& turn, SlotTable& slots,
            const OrientationTable* classes = nullptr);

// The ways (BoardTurn) that lay the board in the grid onto itself, way 0
// first; their number.
int BoardSymmetries(int8_t* out);
