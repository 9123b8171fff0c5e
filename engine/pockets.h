// The pocket rule, which every pruned path applies after each placement.
//
// A pocket is a region of free squares, connected edge to edge, that the
// pieces left must fill on their own. Before a placement every pocket can be
// filled as far as its size goes (the search starts from such a board and
// makes no placement that breaks it), so only the pockets next to the piece
// just placed are looked at. A pocket can be filled only if
//   - its size is a multiple of five, and
//   - a pocket of exactly five squares has the shape of an orientation of a
//     piece still off the board.
// No tiling lies below a placement that breaks the rule, so skipping it
// changes nothing that is reported. The two walks find the pockets each on
// their own picture (grid_walk.cpp floods the grid's window, whole_walk.h the
// whole board in a few words) and judge them here.
#pragma once

#include <bit>
#include <cstdint>

// `shapes[i]` is slot i's shape on the picture in use, with its first square
// at bit 0, or a value no pocket can have for a slot that picture cannot show.
template <class Shape>
bool ShapeAmong(const Shape& shape, uint64_t slots, const Shape* shapes) {
    for (; slots != 0; slots &= slots - 1)
        if (shapes[std::countr_zero(slots)] == shape) return true;
    return false;
}

// The rule for one pocket of `size` squares; `fits` tells whether a pocket of
// five has the shape of a piece left, and is asked only then.
template <class Fits>
bool PocketCanBeFilled(int size, Fits&& fits) {
    return size % 5 == 0 && (size != 5 || fits());
}
