// Boards with pieces already in place: the search of their completions, the
// tilings of the free squares by the pieces not yet used.
//
// A completion is searched as any board is, through Solve: the squares of
// the pieces in place are blocked for the search, the pieces in place get no
// orientation, and every other piece gets all of its orientations, piece 10
// its eight. Nothing is reduced by symmetry: with pieces in place the board
// is one particular picture, and two mirror-image completions are two
// answers. Each tiling is reported with the pieces in place standing in the
// grid, so the host sees (and the solutions file holds) the whole board.
// The order is that of the plain first-free-square search of the free
// squares, whatever the number of threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "solver.h"
#include "stukjes.h"

// What the window's symmetry line and the solver's summary say of a board
// with pieces in place, in place of a symmetry class.
extern const char* const EveryCompletionListed;

// How many pieces stand in PiecesInPlace.
int CountPiecesInPlace();

// Searches the completions of the board in the grid with the pieces of
// PiecesInPlace (a board with none is searched unreduced: every tiling of
// it). As Solve, with the same clean-up on every way out; the grid must hold
// only -1 and 0. Borrows the piece table and the squares of the pieces in
// place while it runs and gives them back as they were (a stop leaves the
// pieces then standing on the free squares, as any search does).
// `fixed` pins choices of the plan, as for Solve (tests and benchmarks).
SearchPlan SolveCompletions(SolveHost& host, SearchMode mode = SearchMode::Pruned, int jobs = 1,
                            const PlanChoices& fixed = {});

// Counts the completions of the board in the grid (with none in place, its
// tilings unreduced, as SolveCompletions) the quickest way the search has,
// in `jobs` threads: each completion is reported to the host, which only
// counts them (it is not shown the search as it goes), in any order. Where
// every completion holds the X (it is not in place, and the pieces left
// cover the free squares exactly), by the X, each X laid down the way that
// puts it near the start of the search. Otherwise as SolveCompletions;
// returns the plan it ran.
SearchPlan SolveCompletionCount(SolveHost& host, int jobs = 1);

// Searches the board in the grid for one completion, any one, as quickly as
// it can, and stops once it has reported it (it reports none when there is
// none). First the plain steps on the board as it lies (a board wider than
// tall along its short side), in one thread, each tiling reported as it is
// found: most boards have one within a few thousand placements. Where that
// has not found one within 250,000 placements (about 8 ms), the search's
// plan takes over, in `jobs` threads, and reports the first tiling of its
// order. Piece 10 is limited as the symmetry
// of the free squares allows, which keeps a tiling of every set of mirror
// images and turns. The clean-up is made once, as Solve makes it; otherwise
// as SolveCompletions.
SearchPlan SolveFirstCompletion(SolveHost& host, int jobs = 1);

// The first reason that rules out every completion of the board in the grid
// with its pieces in place, or "" (see BoardTilingObstacle): the squares the
// pieces in place leave free, too many for the pieces left or not a multiple
// of five, or a region of free squares cut off from the rest.
std::string CompletionObstacle();
// CompletionObstacle, or else SearchFoundNoTiling: why a finished search of
// the completions found none.
std::string CompletionNoTilingReason();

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
