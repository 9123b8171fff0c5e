// Boards searched laid down another way (turned, mirrored or transposed),
// by classes or by the X, where that makes the search much cheaper, and
// reported in the order of the search on the board itself: choosing the way
// (ChooseTurn) and the collected search (SolveCollected); see
// turned_boards.cpp.
#pragma once

#include "kept_tilings.h"
#include "search_plan.h"

// The way of laying the board in the grid down (BoardTurn) whose pruned
// search looks cheapest, judged by a sample of each one's tree; 0 when the
// board as it is looks as cheap as any, or no other way fits a whole-board
// picture. The grid is left as it was.
// With `cross`, where a search by the cross may be made (see PlanSearch),
// each way is judged searched by the cross too, and *cross tells whether
// that was chosen. With `crossWays` too, a search by the cross large enough
// to be worth it is judged with each cross laid down its own way; where
// that is chosen, *crossWays tells the ways, and is empty otherwise.
// Unless the search is small, the samples are made in up to `jobs`
// threads; the choice is the same for any number.
int ChooseTurn(bool* cross = nullptr, CrossWays* crossWays = nullptr, int jobs = 1);

// Whether the board allows a search by the X: every tiling holds it (60
// free squares), and piece 10 can be given its eight orientations.
bool CrossFits();
// Whether the board allows a search by classes (ByClasses): 60 free
// squares, a symmetry besides the board itself, piece 6 with its eight
// orientations and piece 10 with some.
bool ClassesFit();
// The crosses of a search by the X dealt out over the eight ways in turn
// (PlanChoices::DealCrosses); none where the board takes no whole-board
// picture.
CrossWays DealtCrossWays();

// The collected search of `plan` (SearchWalk::Collected): the tilings of
// the board laid down as the plan says, collected in plan.Threads threads,
// sorted and reported in the order of the search on the board itself. False
// when the collection is given up (too many tilings, no memory, a way that
// takes no whole-board picture): nothing has been reported then, and the
// plan's Fallback is to search the board.
bool SolveCollected(LiveBoard& live, const SearchPlan& plan);
