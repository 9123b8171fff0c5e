// The solutions of one search, kept compactly; see solutionlist.h.
#include "solutionlist.h"

void SolutionList::Reset() {
    width_ = BoardWidth;
    height_ = BoardHeight;
    count_ = 0;
    squares_.clear();
    pieces_.clear();
    // Starts all cells at -1, so blocked squares and the frame keep it; the loop zeroes only the
    // board's open squares.
    shape_.assign(GridCells, -1);
    for (int r = 0; r < height_; ++r)
        for (int c = 0; c < width_; ++c) {
            const int i = r * RowStride + c + 1;
            if (BoardCells[i] < 0) continue;
            squares_.push_back(i);
            shape_[i] = 0;
        }
}

void SolutionList::Add() {
    ++count_;
    // Follows the order of squares_, which CopyTo relies on: with 60 squares, solution 3 starts at
    // byte 120.
    for (const int32_t i : squares_) pieces_.push_back(static_cast<uint8_t>(BoardCells[i]));
}
