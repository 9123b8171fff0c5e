// The backtracking search: fills the first free square of the grid with the
// next piece and orientation that fit, and reports every complete tiling.
// Solve is the engine's entry point; what it reads and writes of the
// program, and what it asks of the window, is in solve_host.h.
#pragma once

#include "search_plan.h"
#include "solve_host.h"

// Runs the search on the board in the grid (which must hold only -1 and 0,
// with piece 10 set up by AnalyseSymmetry): makes its plan (PlanSearch, with
// `fixed` choices if any) and runs it. Returns the plan it ran when the
// search is exhausted or stopped; the clean-up (cursor, "Ready", buttons,
// file) runs on every way out, and an error from the host is passed on
// after it.
//
// With `jobs` above 1 the search of a board that fits a whole-board picture
// is split over that many threads; the host still hears of every solution
// from the calling thread, in the same order, so the solutions file is the
// same byte for byte, and a stop leaves a beginning of it. The live picture
// then shows only the solutions as they are reported, and events are let
// through every few milliseconds instead of at the shallow depths.
SearchPlan Solve(SolveHost& host, SearchMode mode = SearchMode::Pruned, int jobs = 1, const PlanChoices& fixed = {});

struct SearchBoard;
// The same on `board` instead of the board in the grid and the piece table:
// its squares must be free squares of the grid (the live board places the
// pieces tried there), and the grid's other free squares are left alone.
// So a caller asks about part of the board, or with other pieces, without
// changing the program's grid or piece table.
SearchPlan Solve(SolveHost& host, const SearchBoard& board, SearchMode mode = SearchMode::Pruned, int jobs = 1,
                 const PlanChoices& fixed = {});
