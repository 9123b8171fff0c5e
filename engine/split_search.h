// The search split over threads (quintaro-solve --jobs): the walk on a
// whole-board picture, by parts of its tree, with the tilings reported from
// the calling thread in the order of the walk in one thread.
#pragma once

#include "live_board.h"
#include "slot_table.h"

struct KeptTilings;

// Searches the board in the grid in `jobs` threads, pruned or with every
// step of the plain search, and reports to the host what the walk in one
// thread reports, in the same order. False, with nothing done, when the
// board takes no whole-board picture.
bool SearchSplit(LiveBoard& live, const SlotTable& slots, bool prune, int jobs);

// The pruned collecting walk (CollectWhole) on the prepared picture of
// `words` words, in `jobs` threads: keeps the tilings in kept.List, in the
// order of the walk in one thread, and sets kept's Exhausted, Failed,
// FirstCell and FirstDone as that walk would. The placements are added to
// PlacementCount, the tilings kept counted in CollectedTilings.
void CollectSplit(LiveBoard& live, const SlotTable& slots, int words, int jobs, KeptTilings& kept);
