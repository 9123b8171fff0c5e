// The twelve pieces as figures, and their eight orientations: the one table
// of shapes that board files and the play window share. (The search keeps
// its own, the orientation table of stukjes, in the order it tries them.)
#pragma once

#include <array>
#include <utility>

#include "stukjes.h"

// A piece's squares as (row, column) pairs.
using PieceSquares = std::array<std::pair<int, int>, 5>;

// The common name of piece `piece`'s shape, its letter: 'T' for piece 1 to
// 'P' for piece 12; '?' for anything else.
char PieceShapeLetter(int piece);

// The squares moved to the top left corner of their box and sorted by row,
// then column: two sets of squares are the same shape in the same
// orientation exactly when these are equal.
PieceSquares Normalised(PieceSquares squares);

// Piece `piece` (1 to 12) in orientation `orientation` (0 to 7): its figure
// turned a quarter clockwise orientation % 4 times, mirrored left to right
// first from orientation 4 on; normalised. Orientation 0 is the figure as
// drawn in piece_shapes.cpp.
PieceSquares OrientedPiece(int piece, int orientation);

// Whether `squares` are piece `piece` in one of its orientations.
bool IsPieceShape(int piece, const PieceSquares& squares);
