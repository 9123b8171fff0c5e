/*
 * Builds a table of each piece in its eight orientations and uses it to read a piece's place back
 * out of a filled board. Shapes8 makes the table at its first call, and PlaceIn matches against
 * it.
 */
#include "play_board.h"

#include <algorithm>

#include "piece_shapes.h"

namespace play {

ShapeTable::ShapeTable() {
        for (int p = 1; p <= PieceCount; ++p)
            for (int o = 0; o < 8; ++o) {
                Shape& shape = Of[p][o];
                const PieceSquares squares = OrientedPiece(p, o);
                for (int i = 0; i < 5; ++i) {
                    const auto [row, col] = squares[i];
                    shape.Squares[i] = QPoint(col, row);
                    shape.Rows = std::max(shape.Rows, row + 1);
                    shape.Cols = std::max(shape.Cols, col + 1);
                }
            }
    }

const ShapeTable& Shapes8() {
    static const ShapeTable table;
    return table;
}

bool Covered(const PartialTiling& b) {
    for (int r = 0; r < b.Height; ++r)
        for (int c = 0; c < b.Width; ++c)
            if (At(b, r, c) == 0) return false;
    return true;
}

// Gives a place with On false unless at least five squares of the piece are found and match a
// shape.
PiecePlace PlaceIn(const PartialTiling& tiling, int piece) {
    QPoint squares[5];
    int n = 0;
    for (int r = 0; r < tiling.Height; ++r)
        for (int c = 0; c < tiling.Width; ++c)
            if (At(tiling, r, c) == piece && n < 5) squares[n++] = QPoint(c, r);
    PiecePlace place;
    if (n != 5) return place;
    int minX = 99, minY = 99;
    for (const QPoint& q : squares) {
        minX = std::min(minX, q.x());
        minY = std::min(minY, q.y());
    }
    for (QPoint& q : squares) q -= QPoint(minX, minY);
    // std::equal compares in order, so Squares must run row by row, as the scan above does. A
    // symmetric piece gets its lowest matching orientation.
    for (int o = 0; o < 8; ++o)
        if (std::equal(squares, squares + 5, Shapes8().Of[piece][o].Squares)) {
            place.On = true;
            place.Orientation = o;
            place.Row = minY;
            place.Col = minX;
            return place;
        }
    return place;
}

}  // namespace play
