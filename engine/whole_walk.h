// The walk on a whole-board picture (whole_board.h): the same steps as the
// walk on the grid, on boards small enough to be held in a few words, where
// a step costs a handful of word operations. Also the collecting walk for
// boards wider than tall (wide_boards.cpp).
#pragma once

#include "live_board.h"
#include "slot_table.h"

struct TransposedTilings;

// Searches the board in the grid on a whole-board picture, pruned or with
// every step of the plain search. False, with nothing done, when the board
// takes no such picture.
bool TryWholeBoard(LiveBoard& live, const SlotTable& slots, bool prune);

// Prepares the picture of `words` words (WholeBoardWords()) for a pruned
// walk; false when the board does not allow it.
bool PrepareWholeBoard(const SlotTable& slots, int words, bool prune);

// The pruned walk on a whole-board picture of `words` words, already
// prepared, that keeps each tiling in `kept` instead of reporting it. It
// neither paints nor touches the grid, the stacks or PieceUsed, and leaves
// the end of the search to the caller; events are still let through, so
// that Stop works.
void CollectWhole(LiveBoard& live, const SlotTable& slots, int words, TransposedTilings& kept);
