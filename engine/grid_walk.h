// The general walk: the search on the grid itself, for every board, whatever
// its shape and size. The other paths are quicker ways to take the same
// steps on boards that allow them; this one needs nothing of the board.
#pragma once

#include "live_board.h"
#include "slot_table.h"

// Before the first step of a pruned search: whether the board can be covered
// at all by the pieces that have an orientation.
bool GridCanBeCovered(const SearchBoard& board, const SlotTable& slots);

// Searches `board` to exhaustion or Stop, its pieces shown on the live
// board. Pruned: skips what SearchMode::Pruned allows; else every step of
// the plain search.
SearchEnd WalkGrid(LiveBoard& live, const SearchBoard& board, const SlotTable& slots, bool prune);
