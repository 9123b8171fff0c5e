// Choosing the way a board is laid down for its search, and whether to
// place the X first, by estimates of the size of each way's tree; see
// choose_way.cpp and the blocks in turned_boards.cpp.
#pragma once

#include "search_board.h"
#include "search_plan.h"

// The way of laying `board` down (BoardTurn) whose pruned search looks
// cheapest, judged by a sample of each one's tree; 0 when the board as it
// is looks as cheap as any, or no other way fits a whole-board picture.
// With `cross`, where a search by the cross may be made (see PlanSearch),
// each way is judged searched by the cross too, and *cross tells whether
// that was chosen. With `crossWays` too, a search by the cross large enough
// to be worth it is judged with each cross laid down its own way; where
// that is chosen, *crossWays tells the ways, and is empty otherwise.
// Unless the search is small, the samples are made in up to `jobs`
// threads; the choice is the same for any number.
int ChooseTurn(const SearchBoard& board, bool* cross = nullptr, CrossWays* crossWays = nullptr, int jobs = 1);
