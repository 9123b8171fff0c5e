// The search split over threads (quintaro-solve --jobs): the walk on a
// whole-board picture, by parts of its tree, with the tilings reported from
// the calling thread in the order of the walk in one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kept_tilings.h"
#include "live_board.h"
#include "slot_table.h"
#include "whole_board.h"

// Searches `board` (as it is, its picture prepared as `prune` says) in
// `jobs` threads, pruned or with every step of the plain search, and
// reports to the host what the walk in one thread reports, in the same
// order.
SearchEnd SearchSplit(LiveBoard& live, const LaidBoard& board, bool prune, int jobs);

// The pruned collecting walk (CollectWhole) on `picture`, in `jobs`
// threads: keeps the tilings in kept.List, in the order of the walk in one
// thread, and sets kept's Exhausted, Failed, FirstCell and FirstDone as
// that walk would. The placements are added to PlacementCount, the tilings
// kept counted in CollectedTilings.
void CollectSplit(LiveBoard& live, const WholePicture& picture, const SlotTable& slots, int jobs, KeptTilings& kept);

// One way of laying the board down in a search by the cross whose crosses
// are laid down several ways: its picture, its slot table, the way from its
// walk to the board, and its crosses.
struct SplitWay {
    WholePicture Picture;
    SlotTable Slots;
    WalkToBoard ToBoard;
    std::vector<FirstPlacement> Crosses;
};

// CollectSplit for such a search, all its ways at once: the threads take
// the parts of every way, each on its own picture, so that none waits for
// the others to end a way before the next. At most MaxSplitPictures ways,
// their pictures all of one size.
void CollectSplitWays(LiveBoard& live, const std::vector<SplitWay>& ways, int jobs, KeptTilings& kept);

