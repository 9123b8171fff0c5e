// The questions a window asks about a board with pieces in place while the
// user plays: how many completions there are, one of them as a hint, another
// one, the piece to take back, and a solved position's number in the list.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "stukjes.h"

/*
 * Questions about a board with pieces in place that a window can ask while
 * the user plays, from a thread of its own: how many completions there are,
 * and one of them as a hint.
 *
 * The board is given whole: Width x Height squares in the grid's layout
 * (row r, column c at Cell(r, c)), each -1 (no square), 0 (free) or 1..12
 * (the piece in place there). Pieces in place are taken as they are: each
 * piece's squares must be that piece in one of its orientations, as a board
 * file or the editor checks them (PiecesInPlaceError).
 *
 * What the caller must guarantee: the engine keeps its board and its piece
 * table in process-wide variables (BoardCells, BoardWidth, BoardHeight,
 * PieceOffsets, OrientationCount, PiecesInPlace, the search's stacks and
 * counters). These calls borrow all of them for as long as they run and put
 * them back as they were before they return. So only one search may run at
 * a time in the whole process (no Solve, SolveCompletions or other call of
 * these, in any thread), and no other thread may read or write those
 * variables meanwhile (the window must paint from its own copy of the board).
 * InitPieces must have run before.
 *
 * Cancelling: another thread sets `cancel`; the search notices it where it
 * lets events through (every few milliseconds) and returns within a few
 * milliseconds with `Cancelled` set. A cancelled count is only the tilings
 * counted so far, which may be none.
 */
struct PartialTiling {
    int32_t Width = 0, Height = 0;
    int32_t Cells[GridCells] = {};
    // The board in the grid with the pieces of PiecesInPlace on it.
    static PartialTiling FromGrid();
};

// Lays `board` into the engine's variables for as long as it lives (its
// squares free in the grid, its pieces in PiecesInPlace, the search's
// counters and stop flag cleared) and puts back what they held, the piece
// table with them. For a search of a board that is not the program's own,
// under the same guarantee as the calls below: no other search meanwhile.
class BorrowedBoard {
public:
    explicit BorrowedBoard(const PartialTiling& board);
    ~BorrowedBoard();
    BorrowedBoard(const BorrowedBoard&) = delete;
    BorrowedBoard& operator=(const BorrowedBoard&) = delete;

private:
    int32_t cells_[GridCells];
    int8_t inPlace_[GridCells];
    int32_t offsets_[PieceCount + 1][9][5];
    int32_t orientations_[PieceCount + 1];
    int32_t width_, height_, last_, count_;
    bool stop_;
    int64_t placements_;
};

struct CompletionCount {
    int64_t Count = 0;
    bool Cancelled = false;
};

// The number of completions of `board`, found in `jobs` threads by the
// quickest way the search has, in any order.
CompletionCount CountCompletions(const PartialTiling& board, const std::atomic<bool>& cancel, int jobs = 1);

struct FoundCompletion {
    bool Found = false;      // false: there is none, or the search was cancelled
    bool Cancelled = false;  // the search was cancelled before it found one
    // With Found: the whole tiling, the pieces in place included, in the
    // layout of PartialTiling::Cells.
    PartialTiling Tiling;
};

// One completion of `board`, any one, found as quickly as the search can
// (SolveFirstCompletion).
FoundCompletion FindCompletion(const PartialTiling& board, const std::atomic<bool>& cancel, int jobs = 1);

// A tiling's cells row by row over its box: the key the lists below keep
// tilings by.
std::string TilingKey(const PartialTiling& tiling);

// The main window's list of a board's solutions, as its search writes them
// to the solutions file: each tiling by its cells, row by row over the
// board's box, with its number in the list.
struct SolutionNumbers {
    int32_t Width = 0, Height = 0;
    // False for a board with pieces in place: its list is every completion,
    // each tiling as it lies; otherwise one of every set of tilings that the
    // board's symmetries map onto one another.
    bool Reduced = true;
    int32_t Count = 0;
    std::unordered_map<std::string, int32_t> Numbers;

    // The number of `tiling`, or of the turned or mirrored copy of it that
    // the list holds, with that copy's cells in `listed`; 0 if none is
    // listed.
    int32_t Find(const PartialTiling& tiling, std::string& listed) const;
};

// The list of the board's solutions, in the order of the main window's
// search: Start on a board without pieces in place searches it reduced by
// its symmetry (piece 10 limited), with pieces in place every completion.
// Null when cancelled.
std::shared_ptr<const SolutionNumbers> ListSolutions(const PartialTiling& board, const std::atomic<bool>& cancel,
                                                     int jobs);

// A completion of `position` whose key (TilingKey) is none of `shown`, in
// the order of the plain search; where every one has been shown, the first
// again, with `wrapped` set.
FoundCompletion AnotherCompletion(const PartialTiling& position, const std::vector<std::string>& shown,
                                  const std::atomic<bool>& cancel, bool& wrapped);

// The board without the pieces in `order` given back one at a time, the
// first laid last: the first piece whose removal leaves a tiling, or 0.
int FindCulprit(const PartialTiling& board, const std::vector<int>& order, const std::atomic<bool>& cancel, int jobs);
