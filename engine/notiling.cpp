// Why a board has no tiling, in words for the user; see notiling.h.
#include "notiling.h"

#include <vector>

#include "stukjes.h"

const char* const SearchFoundNoTiling = "the search found no tiling";

namespace {

constexpr int MaxCoveredSquares = 5 * PieceCount;

// "1 square", "2 squares".
std::string Squares(int count) { return std::to_string(count) + (count == 1 ? " square" : " squares"); }

// Size of the edge-connected region of free squares that holds `start`,
// marking its squares as seen.
int RegionSize(int start, std::vector<bool>& seen) {
    std::vector<int> todo{start};
    seen[start] = true;
    int size = 0;
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        ++size;
        for (const int d : {1, -1, RowStride, -RowStride}) {
            const int j = i + d;
            // Column 29 and the rows beyond the board are never free, so a
            // step never leaves the board's squares.
            if (j < 0 || j >= GridCells || seen[j] || BoardCells[j] != 0) continue;
            seen[j] = true;
            todo.push_back(j);
        }
    }
    return size;
}

}  // namespace

std::string BoardTilingObstacle() {
    const int free = CountFreeSquares();
    if (free > MaxCoveredSquares)
        return "the board has more than 60 squares (" + std::to_string(free) + "), and the twelve pieces cover 60";
    if (free % 5 != 0) return "the board has " + Squares(free) + ", not a multiple of five";
    // Of the regions that cannot be covered, the smallest is the one cut off
    // from the rest; the first in reading order among equals.
    std::vector<bool> seen(GridCells, false);
    int worst = 0, worstSize = 0;
    for (int r = 0; r < BoardHeight; ++r)
        for (int c = 0; c < BoardWidth; ++c) {
            const int i = r * RowStride + c + 1;
            if (BoardCells[i] != 0 || seen[i]) continue;
            const int size = RegionSize(i, seen);
            if (size % 5 != 0 && (worst == 0 || size < worstSize)) {
                worst = i;
                worstSize = size;
            }
        }
    if (worst != 0) {
        const std::string size = std::to_string(worstSize);
        return "a region of " + Squares(worstSize) + " at row " + std::to_string(worst / RowStride + 1) + ", column " +
               std::to_string(worst % RowStride) + " is cut off from the rest, and " + size +
               " is not a multiple of five";
    }
    return "";
}

std::string NoTilingReason() {
    std::string obstacle = BoardTilingObstacle();
    return obstacle.empty() ? SearchFoundNoTiling : obstacle;
}
