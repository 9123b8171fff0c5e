// Laying a board down another way for a search: a new board value, its
// slots and its whole-board picture, made from the board as it is. Used by
// the choice of the way (choose_way.cpp) and the collected search
// (turned_boards.cpp).
#pragma once

#include "board_turn.h"
#include "search_board.h"
#include "slot_table.h"
#include "whole_board.h"

// The piece whose orientations a search by classes holds to one of each set
// the board's symmetries map onto one another (ByAnotherPiece).
constexpr int ClassPiece = 6;

// `board` laid down `way` (BoardTurn), for the pruned walk (its slots
// without the grid walk's lookups), piece 10 with it: it gets the images
// of the orientations it has, numbered as in its set of eight. With
// `classes`, the board's own piece table in a search by classes, the class
// piece (ClassPiece) likewise, numbered as there.
LaidBoard LayDown(const SearchBoard& board, int way, const OrientationTable* classes = nullptr);
