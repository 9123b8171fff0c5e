// The walk on a whole-board picture (whole_board.h): the same steps as the
// walk on the grid, on boards small enough to be held in a few words, where
// a step costs a handful of word operations. Also the collecting walk for
// boards laid down another way (turned_boards.cpp).
#pragma once

#include <vector>

#include "kept_tilings.h"
#include "live_board.h"
#include "slot_table.h"

struct WholeDeadPositions;
struct ThreadDeadPositions;
template <int N>
struct WholeBoard;
class WholePicture;

// The placements a walk starts from: those of depths 1 .. Depth are made
// before it begins, and it ends when it would take one of them back.
struct SubTree {
    int32_t Depth = 0;
    int8_t Slots[PieceCount + 1] = {};
    int16_t Cells[PieceCount + 1] = {};  // cells of the whole-board picture

    // The walk that starts with `first` alone.
    static SubTree From(const FirstPlacement& first) {
        SubTree t;
        t.Depth = 1;
        t.Slots[1] = first.Slot;
        t.Cells[1] = first.Cell;
        return t;
    }
};

// Searches the board of `picture` (as it is), pruned or with every step of
// the plain search, to its end or Stop.
SearchEnd WalkWhole(LiveBoard& live, const WholePicture& picture, const SlotTable& slots, bool prune);

// The pruned walk on `picture` that keeps each tiling in `kept` instead of
// reporting it. Its pieces go on and off the live board as in any walk,
// shown where they lie on the board itself, so that the first ones tried
// are seen and Stop works; the end of the search is left to the caller,
// and a stopped walk leaves its pieces on.
// In a search by the cross (kept.ByCross), the walk is made from each of
// kept.Crosses in turn, and kept.Exhausted is set when all are done.
void CollectWhole(LiveBoard& live, const WholePicture& picture, const SlotTable& slots, KeptTilings& kept);

// The collecting walk of one part of a split search (split_search.cpp), in
// a thread of its own: below `part`, on the picture `board` (shared by the
// threads, only read), with the dead positions `dead` (shared) and `own`
// (the thread's, for the deepest levels), either nullptr for none, ended by
// kept.Cancel. Pruned or with every step. The walks of one search on
// different pictures (of the board laid down different ways) share the
// tables: each picture numbered from 0 to MaxSplitPictures - 1
// (dead_positions.h), and a walk meets only positions of walks on the same
// one.
template <int N>
void CollectPart(const SlotTable& slots, const WholeBoard<N>& board, KeptTilings& kept, const SubTree& part,
                 WholeDeadPositions* dead, ThreadDeadPositions* own, bool prune, int picture = 0);

// The placements of CrossPiece a search by the cross starts from, on
// `picture`, of the board laid down the way `turn` says: of those that leave the board coverable, one of each set that the
// board's symmetries (ways of laying the board itself onto itself, way 0
// among them) map onto one another. With `classes`, also the name of each
// such set: the middle square of its placement kept, on the board itself.
// The one kept lies first on the board itself, so it and its name are the
// same whichever way the board is laid down.
std::vector<FirstPlacement> Crosses(const WholePicture& picture, const SlotTable& slots, const BoardTurn& turn,
                                    const int8_t* symmetries, int symmetryCount,
                                    std::vector<int32_t>* classes = nullptr);
