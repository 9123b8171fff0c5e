// The play window's board as its window and its table see it: the pieces as
// shapes in the picture's coordinates, where a piece lies in a tiling, and
// the size of a square of the picture.
#pragma once

#include <QPoint>

#include "play.h"
#include "questions.h"

namespace play {

constexpr int Square = 20;  // units of the solution picture
constexpr double TrayShare = 0.34;  // of the table's width, right of the board

struct Shape {
    int Rows = 0, Cols = 0;
    QPoint Squares[5];  // x the column, y the row, from the top left
};

// Every piece in its eight orientations (OrientedPiece), as points of the
// picture: x the column, y the row.
struct ShapeTable {
    Shape Of[PieceCount + 1][8];
    ShapeTable();
};
const ShapeTable& Shapes8();

inline int32_t& At(PartialTiling& b, int r, int c) { return b.Cells[Cell(r, c)]; }
inline int32_t At(const PartialTiling& b, int r, int c) { return b.Cells[Cell(r, c)]; }
inline bool Inside(const PartialTiling& b, int r, int c) { return r >= 0 && c >= 0 && r < b.Height && c < b.Width; }

// Every square of the board covered.
bool Covered(const PartialTiling& b);

// The piece `piece` as it stands in `tiling`: its place, or Off when it has
// no squares there.
PiecePlace PlaceIn(const PartialTiling& tiling, int piece);

}  // namespace play
