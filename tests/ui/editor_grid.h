// The editor's grid and the board grid as rows of text, shared by the editor
// tests and the board-file tests so both read a drawing the same way.
// Drawings are rows of 'X' (set) and '-' (clear), row 0 on top; boards are
// rows of '.' (a square) and '#' (blocked).
#pragma once

#include "uitest.h"

namespace uitest {

inline QStringList EmptyGrid() { return QStringList(EditSide, QString(EditSide, '-')); }

// A pattern placed on an otherwise clear grid.
inline QStringList GridWith(QPoint origin, const QStringList& pattern) {
    QStringList rows = EmptyGrid();
    for (int r = 0; r < pattern.size(); ++r)
        for (int c = 0; c < pattern[r].size(); ++c) rows[origin.y() + r][origin.x() + c] = pattern[r][c];
    return rows;
}

// The editor's drawing as it holds it.
inline QStringList Drawing() {
    QStringList rows;
    for (int r = 0; r < EditSide; ++r) {
        QString row;
        for (int c = 0; c < EditSide; ++c) row += EditCells.Cells[c][r] ? 'X' : '-';
        rows << row;
    }
    return rows;
}

// The drawing as the grid shows it: 'X' where every pixel of the square is
// white, '-' where exactly the pixels on the diagonal-cross hatch are white
// (the same lines, on the grid's own origin, as the board pictures use), '?'
// for anything else.
inline QStringList ShownDrawing() {
    const QImage image = frmEdit->DrgEditVeld->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb white = qRgb(255, 255, 255);
    QStringList rows;
    for (int r = 0; r < EditSide; ++r) {
        QString row;
        for (int c = 0; c < EditSide; ++c) {
            const QRect cell = frmEdit->DrgEditVeld->CellRect(c, r);
            bool allWhite = true, hatch = true;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const bool isWhite = image.pixel(x, y) == white;
                    allWhite = allWhite && isWhite;
                    hatch = hatch && isWhite == OnDiagCross(x, y);
                }
            row += allWhite ? 'X' : hatch ? '-' : '?';
        }
        rows << row;
    }
    return rows;
}

// The board grid's squares.
inline QStringList BoardRows() {
    QStringList rows;
    for (int r = 0; r < BoardHeight; ++r) {
        QString row;
        for (int c = 0; c < BoardWidth; ++c) row += BoardCells[Cell(r, c)] >= 0 ? '.' : '#';
        rows << row;
    }
    return rows;
}

// The sizes and every cell, to see that nothing changed.
inline QList<int32_t> BoardState() {
    QList<int32_t> state{BoardWidth, BoardHeight};
    for (int32_t v : BoardCells) state << v;
    return state;
}

// A free rectangle of `width` x `height` as the board.
inline void SetFreeBoard(int width, int height) {
    std::fill(std::begin(BoardCells), std::end(BoardCells), -1);
    BoardWidth = width;
    BoardHeight = height;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) BoardCells[Cell(r, c)] = 0;
}

}  // namespace uitest
