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
// only -1 and 0. The search is given a board of its own (the free squares,
// the pieces not in place), and the grid and the piece table are left as
// they are (a stop leaves the pieces then standing on the free squares, as
// any search does).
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
