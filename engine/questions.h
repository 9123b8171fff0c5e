// The questions a window asks about a board with pieces in place while the
// user plays: how many completions there are, and one of them as a hint.
#pragma once

#include <atomic>
#include <cstdint>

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
