// Laying a board down another way; see board_turn.h.
#include "board_turn.h"

#include <algorithm>
#include <utility>

namespace {

// Row and column of a shape's square given by its offset from the first, or
// from any square of the shape: the offset may be negative, so the row is
// rounded down, not toward zero.
void OffsetToRowColumn(int32_t offset, int32_t& row, int32_t& column) {
    const int32_t shifted = offset + RowStride / 2;
    row = shifted >= 0 ? shifted / RowStride : -((RowStride - 1 - shifted) / RowStride);
    column = offset - row * RowStride;
}

}  // namespace

// A square of a shape given by its offset, laid down the way `way`
// (BoardTurn), or, with `back`, from the grid walked back to the board.
int32_t TurnedOffset(int32_t offset, int way, bool back) {
    int32_t row, column;
    OffsetToRowColumn(offset, row, column);
    if (back && (way & 4)) std::swap(row, column);
    if (way & 1) row = -row;
    if (way & 2) column = -column;
    if (!back && (way & 4)) std::swap(row, column);
    return row * RowStride + column;
}

// The squares of a shape given by its offsets, so laid down, as offsets
// from its own first square in reading order, ascending.
void TurnedShape(const int32_t* offsets, int way, bool back, int32_t* out) {
    for (int j = 0; j < 5; ++j) out[j] = TurnedOffset(offsets[j], way, back);
    std::sort(out, out + 5);
    for (int j = 4; j >= 0; --j) out[j] -= out[0];
}

// The same squares as they are: ascending, from the first.
void SortedShape(const int32_t* offsets, int32_t* out) {
    std::copy(offsets, offsets + 5, out);
    std::sort(out, out + 5);
    for (int j = 4; j >= 0; --j) out[j] -= out[0];
}

int32_t BoardTurn::Walked(int32_t cell) const {
    const int32_t g = cell - 1;
    int32_t r = g / RowStride, c = g % RowStride;
    if (Way & 1) r = Height - 1 - r;
    if (Way & 2) c = Width - 1 - c;
    return Way & 4 ? Cell(c, r) : Cell(r, c);
}

int32_t BoardTurn::Back(int32_t cell) const {
    const int32_t g = cell - 1;
    int32_t r = g / RowStride, c = g % RowStride;
    if (Way & 4) std::swap(r, c);
    if (Way & 1) r = Height - 1 - r;
    if (Way & 2) c = Width - 1 - c;
    return Cell(r, c);
}
