// Laying a board down another way: the eight transforms of a board
// (turned upside down, mirrored, transposed), the same for a piece's
// squares. Used by the board value (search_board.h), the walks that keep
// their tilings (kept_tilings.h) and the code that lays boards down.
#pragma once

#include <cstdint>

#include "stukjes.h"

// One of the eight ways of laying a board down for the search: bit 0 of
// `Way` turns it upside down, bit 1 mirrors it left to right, bit 2 then
// transposes it (row r, column c becomes row c, column r). Way 0 leaves it
// as it is.
struct BoardTurn {
    int Way = 0;
    int32_t Width = 0, Height = 0;  // of the board itself
    // A cell of the board to its cell on the grid walked, and back.
    int32_t Walked(int32_t cell) const;
    int32_t Back(int32_t cell) const;
};

// A square of a shape given by its offset, laid down the way `way`
// (BoardTurn), or, with `back`, from the grid walked back to the board.
int32_t TurnedOffset(int32_t offset, int way, bool back);
// The squares of a shape given by its offsets, so laid down, as offsets
// from its own first square in reading order, ascending.
void TurnedShape(const int32_t* offsets, int way, bool back, int32_t* out);
// The same squares as they are: ascending, from the first.
void SortedShape(const int32_t* offsets, int32_t* out);
