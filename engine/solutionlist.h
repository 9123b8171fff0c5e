// The solutions of one search, kept so that they can be looked at again and
// drawn as pictures after the search: the board's shape once, and for every
// solution the piece on each of the board's squares.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "stukjes.h"

class SolutionList {
public:
    // Forgets every solution and takes the board in the grid as the one the
    // next solutions belong to (its size and which squares are blocked).
    void Reset();
    // Keeps the tiling that the grid holds now, as the next solution.
    void Add();

    int32_t Count() const { return count_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    // Writes solution `number` (1 .. Count) into `cells`, laid out as the grid
    // (GridCells entries, row r and column c at r * 30 + c + 1); everything
    // outside the board is -1. Here in the header: quintaro-solve's drawing
    // module, which holds no engine of its own, draws from it too.
    void CopyTo(int32_t number, int32_t* cells) const {
        std::fill_n(cells, GridCells, -1);
        std::copy(shape_.begin(), shape_.end(), cells);
        if (number < 1 || number > Count()) return;
        const uint8_t* piece = pieces_.data() + (number - 1) * squares_.size();
        for (const int32_t i : squares_) cells[i] = *piece++;
    }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t count_ = 0;
    // Cell indices of the board's squares, in reading order.
    std::vector<int32_t> squares_;
    // Count() x squares_.size() piece numbers, one solution after the other:
    // at most 60 bytes a solution, whatever the board's bounding box.
    std::vector<uint8_t> pieces_;
    // The board's cells with every square free: the blocked ones and the
    // frame around them.
    std::vector<int32_t> shape_;
};
