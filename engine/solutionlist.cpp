// The solutions of one search, kept compactly; see solutionlist.h.
#include "solutionlist.h"

#include <algorithm>

void SolutionList::Reset() {
    width_ = BoardWidth;
    height_ = BoardHeight;
    count_ = 0;
    squares_.clear();
    pieces_.clear();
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
    for (const int32_t i : squares_) pieces_.push_back(static_cast<uint8_t>(BoardCells[i]));
}

void SolutionList::CopyTo(int32_t number, int32_t* cells) const {
    std::fill_n(cells, GridCells, -1);
    std::copy(shape_.begin(), shape_.end(), cells);
    if (number < 1 || number > Count()) return;
    const uint8_t* piece = pieces_.data() + (number - 1) * squares_.size();
    for (const int32_t i : squares_) cells[i] = *piece++;
}
