// The plain first-free-square search, as first written: anchor, piece and
// orientation counters, a fit test that reads the four cells, nothing
// precomputed. It is the yardstick every way of searching is held to: the
// engine tests check that each reports the same tilings in the same order,
// and that the exact mode takes its very steps; the benchmark measures
// against it.
#pragma once

#include <cstdint>

#include "stukjes.h"

struct PlainCount {
    int64_t solutions = 0;
    int64_t placements = 0;
};

// Searches the board in the grid to exhaustion; `onSolution()` is called with
// each tiling in the grid. The grid is as it was afterwards.
template <class OnSolution>
PlainCount PlainSearch(OnSolution&& onSolution) {
    int32_t Anchor = 1, Piece = 1, Orientation = 0, Depth = 0;
    bool used[PieceCount + 1] = {};
    int32_t anchors[PieceCount + 1], pieces[PieceCount + 1], orientations[PieceCount + 1];
    PlainCount count;
    LastAnchor = BoardHeight * RowStride;
    bool stop = false;
    auto NextPiece = [&] {
        do ++Piece;
        while (Piece <= PieceCount && used[Piece]);
        Orientation = 0;
    };
    while (!stop) {
        while (Anchor < LastAnchor && BoardCells[Anchor] != 0) ++Anchor;
        bool fitted = false;
        if (Anchor >= LastAnchor) {
            ++count.solutions;
            onSolution();
        } else {
            while (Piece <= PieceCount && !fitted) {
                while (Orientation < OrientationCount[Piece] && !fitted) {
                    ++Orientation;
                    fitted = true;
                    for (int i = 1; i <= 4; ++i)
                        if (BoardCells[Anchor + PieceOffsets[Piece][Orientation][i]] != 0) {
                            fitted = false;
                            break;
                        }
                }
                if (!fitted) NextPiece();
            }
        }
        if (fitted) {
            for (int k = 0; k < 5; ++k) BoardCells[Anchor + PieceOffsets[Piece][Orientation][k]] = Piece;
            used[Piece] = true;
            ++Depth;
            ++count.placements;
            anchors[Depth] = Anchor;
            pieces[Depth] = Piece;
            orientations[Depth] = Orientation;
            Piece = 0;
            NextPiece();
        } else if (Depth <= 0) {
            stop = true;
        } else {
            Orientation = orientations[Depth];
            Piece = pieces[Depth];
            Anchor = anchors[Depth];
            --Depth;
            used[Piece] = false;
            for (int k = 0; k < 5; ++k) BoardCells[Anchor + PieceOffsets[Piece][Orientation][k]] = 0;
        }
    }
    return count;
}

inline PlainCount PlainSearch() {
    return PlainSearch([] {});
}
