// Boards searched laid down another way (turned, mirrored or transposed),
// by classes or by the X (classes_cross.h), where that makes the search much
// cheaper, and reported in the order of the search on the board itself: the
// collected search (SolveCollected); see turned_boards.cpp. The way is
// chosen in choose_way.h.
#pragma once

#include <optional>

#include "kept_tilings.h"
#include "search_board.h"
#include "search_plan.h"

// The collected search of `plan` (SearchWalk::Collected): the tilings of
// `board` laid down as the plan says, collected in plan.Threads threads,
// sorted and reported in the order of the search on the board itself; how
// it ended. None when the collection is given up (too many tilings, no
// memory, a way that takes no whole-board picture): nothing has been
// reported then, and the plan's Fallback is to search the board.
std::optional<SearchEnd> SolveCollected(LiveBoard& live, const SearchBoard& board, const SearchPlan& plan);
