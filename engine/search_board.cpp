// A board as one search sees it; see search_board.h.
#include "search_board.h"

#include <algorithm>
#include <cstring>
#include <iterator>

OrientationTable OrientationTable::FromProgram() {
    OrientationTable table;
    std::memcpy(table.Offsets, PieceOffsets, sizeof table.Offsets);
    std::copy(std::begin(OrientationCount), std::end(OrientationCount), table.Count);
    return table;
}

// The clamp keeps loops over 1..Usable inside Offsets whatever Count holds: -1 gives 0 and 9 gives
// 8.
int OrientationTable::Usable(int piece) const { return std::clamp<int32_t>(Count[piece], 0, MaxOrientations); }

int OrientationTable::Of(int32_t piece, const int32_t* shape) const {
    // All five offsets are compared in order, so a shape that is not sorted is not found even when
    // its squares match; of duplicates the lowest number wins.
    for (int o = 1; o <= Usable(piece); ++o)
        if (std::equal(shape, shape + 5, Offsets[piece][o])) return o;
    return 0;
}

void OrientationTable::Set(int32_t piece, int o, const int32_t* shape) {
    std::copy(shape, shape + 5, Offsets[piece][o]);
}

void OrientationTable::GiveAllOf10() {
    DefaultOrientationsOf10(Offsets[10]);
    Count[10] = MaxOrientations;
}

int OrientationTable::PiecesLeft() const {
    int left = 0;
    for (int p = 1; p <= PieceCount; ++p) left += Usable(p) > 0;
    return left;
}

void DefaultOrientationsOf10(int32_t (*out)[5]) {
    // Entry 0 of `out` is left as it was. The defaults are numbered from 0 and hold four offsets
    // each, so the leading 0 is added here.
    for (int o = 1; o <= MaxOrientations; ++o) {
        out[o][0] = 0;
        std::copy(DefaultOffsetsOfPiece10[o - 1], DefaultOffsetsOfPiece10[o - 1] + 4, out[o] + 1);
    }
}

SearchBoard SearchBoard::FromProgram() {
    SearchBoard board;
    board.Width = BoardWidth;
    board.Height = BoardHeight;
    // Blocked squares and standing pieces alike become -1, so the copy knows only free or not
    // free.
    for (int32_t c = 0; c < GridCells; ++c) board.Cells[c] = BoardCells[c] == 0 ? 0 : -1;
    board.Pieces = OrientationTable::FromProgram();
    return board;
}

int SearchBoard::FreeSquares() const {
    return static_cast<int>(std::count(std::begin(Cells), std::end(Cells), 0));
}

int32_t SearchBoard::FirstFree() const {
    for (int32_t c = 1; c < GridCells; ++c)
        if (Cells[c] == 0) return c;
    return -1;
}

int SearchBoard::Symmetries(int8_t* out) const {
    int n = 0;
    for (int way = 0; way < 8; ++way) {
        // Transposing swaps the sides, so only a square box can match: 6 x 10 tries ways 0..3, 8 x
        // 8 all eight. `out` needs room for eight.
        if ((way & 4) && Width != Height) continue;
        const BoardTurn turn{way, Width, Height};
        bool same = true;
        for (int r = 0; r < Height && same; ++r)
            for (int c = 0; c < Width && same; ++c) same = (Cells[Cell(r, c)] == 0) == (Cells[turn.Walked(Cell(r, c))] == 0);
        if (same) out[n++] = static_cast<int8_t>(way);
    }
    return n;
}

SearchBoard SearchBoard::LaidDown(int way) const {
    SearchBoard laid;
    const BoardTurn turn{way, Width, Height};
    laid.Width = way & 4 ? Height : Width;
    laid.Height = way & 4 ? Width : Height;
    // The loop below writes only the squares of the box, so the cells around it must be blocked
    // first.
    std::fill(std::begin(laid.Cells), std::end(laid.Cells), -1);
    for (int r = 0; r < Height; ++r)
        for (int c = 0; c < Width; ++c) laid.Cells[turn.Walked(Cell(r, c))] = Cells[Cell(r, c)];
    laid.Pieces = Pieces;
    return laid;
}
