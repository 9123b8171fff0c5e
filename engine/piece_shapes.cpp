#include "piece_shapes.h"

#include <algorithm>

namespace {

// Each piece in the piece table's numbering, rows from the top, '#' a
// square, '|' between rows.
constexpr const char* Figures[PieceCount + 1] = {
    "",
    "###|.#.|.#.",  // T
    "#.#|###",      // U
    "#..|#..|###",  // V
    "#..|##.|.##",  // W
    ".#.|###|.#.",  // X
    ".#|##|.#|.#",  // Y
    "##.|.#.|.##",  // Z
    ".##|##.|.#.",  // F
    "#|#|#|#|#",    // I
    "#.|#.|#.|##",  // L
    ".#|.#|##|#.",  // N
    "##|##|#.",     // P
};

constexpr char Letters[PieceCount + 2] = "?TUVWXYZFILNP";

}  // namespace

char PieceShapeLetter(int piece) { return piece >= 1 && piece <= PieceCount ? Letters[piece] : '?'; }

PieceSquares Normalised(PieceSquares squares) {
    int top = squares[0].first, left = squares[0].second;
    for (const auto& [r, c] : squares) {
        top = std::min(top, r);
        left = std::min(left, c);
    }
    for (auto& [r, c] : squares) r -= top, c -= left;
    std::sort(squares.begin(), squares.end());
    return squares;
}

PieceSquares OrientedPiece(int piece, int orientation) {
    PieceSquares squares{};
    int n = 0, row = 0, col = 0;
    for (const char* s = Figures[piece]; *s && n < 5; ++s) {
        if (*s == '|') {
            ++row;
            col = 0;
            continue;
        }
        if (*s == '#') squares[n++] = {row, col};
        ++col;
    }
    for (auto& [r, c] : squares) {
        if (orientation >= 4) c = -c;
        // A quarter turn clockwise: the column becomes the row, the row,
        // counted from the bottom, the column.
        for (int t = 0; t < orientation % 4; ++t) {
            const int was = r;
            r = c;
            c = -was;
        }
    }
    return Normalised(squares);
}

bool IsPieceShape(int piece, const PieceSquares& squares) {
    const PieceSquares wanted = Normalised(squares);
    for (int o = 0; o < 8; ++o)
        if (OrientedPiece(piece, o) == wanted) return true;
    return false;
}
