// Boards searched laid down another way (turned, mirrored or transposed),
// by classes or by the X, where that makes the search much cheaper, and
// reported in the order of the search on the board itself: the collected
// search (SolveCollected) and what the plan asks about a board before it;
// see turned_boards.cpp. The way is chosen in choose_way.h.
#pragma once

#include "kept_tilings.h"
#include "search_plan.h"

// Whether the board allows a search by the X: every tiling holds it (the
// pieces that have orientations cover the free squares exactly, the X among
// them: 60 free squares, or fewer with pieces in place), and piece 10 can
// be given its eight orientations or is in place.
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
