// The tilings a walk keeps instead of reporting them, their keys (the order
// of the search on the board itself) and their report in that order. The
// walks that collect (whole_walk, split_search) fill them; the collected
// search (turned_boards.cpp) sorts and reports them.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "board_turn.h"
#include "live_board.h"
#include "slot_table.h"

// A tiling kept as its pieces in the order the search on the board itself
// places them: anchor, piece and orientation on the board itself.
struct Tiling {
    // piece << KeyPieceShift | orientation per depth, 0 past the last; the
    // order of the keys is the order of the search on the board itself.
    uint8_t Key[PieceCount];
    int16_t Anchor[PieceCount];
};
constexpr int KeyPieceShift = 4;
constexpr int KeyOrientationMask = (1 << KeyPieceShift) - 1;
static_assert(MaxOrientations <= KeyOrientationMask && PieceCount < (256 >> KeyPieceShift));
// Whether the search on the board itself meets `a` before `b`.
bool KeyBefore(const Tiling& a, const Tiling& b);

// A placement made before a walk starts: its anchor, a cell of the
// whole-board picture, and its slot.
struct FirstPlacement {
    int16_t Cell;
    int8_t Slot;
};

// The piece a search by the cross places first (see turned_boards.cpp): the
// X, whose one orientation every symmetry keeps.
constexpr int CrossPiece = 5;

// What makes the placements of a walk that keeps its tilings into the keys
// of the search on the board itself: how the grid walked lies, the walk's
// slots, and the board's own orientations. The threads of a split search
// each take a copy of the caller's.
struct WalkToBoard {
    // How the grid walked lies; way 0: the board itself.
    BoardTurn Turn;
    // The orientations on the board itself, for the keys.
    OrientationTable Own;
    // Set when the walk finds one tiling of each class under the board's
    // symmetries by another piece than 10 (see turned_boards.cpp): those
    // symmetries, as ways of laying the board onto itself (way 0, the board
    // as it is, first). Each tiling found is kept as every image of it in
    // which piece 10 lies as the search on the board itself allows.
    int8_t Symmetries[8];
    int SymmetryCount = 0;
    int32_t Offsets[MaxSlots][5];  // each slot's squares on the grid walked
    int8_t SlotPiece[MaxSlots];
    int8_t SlotOrientation[MaxSlots];
    // Filled by MapSlotsBack, for the tilings of a grid laid down another way
    // or searched by classes. For the keys: each slot's orientation in Own's
    // numbering and which of its squares is the first, on the board itself
    // or, in a search by classes, in the image by each of the symmetries
    // (the first of which is the board itself); 0 for piece 10 where the
    // search on the board itself does not allow it. For the live picture:
    // each slot's orientation on the board itself in the piece table the
    // walk shows its pieces with, 0 if not searched there.
    int8_t ImageOrientation[8][MaxSlots];
    int8_t ImageFirst[8][MaxSlots];
    int8_t BoardOrientation[MaxSlots];
    int SlotCount = 0;
};

// Tilings found by a walk that keeps them instead of reporting them: the
// walk on a board laid down another way, or a thread of a split search
// (split_search.cpp).
struct KeptTilings : WalkToBoard {
    std::vector<Tiling> List;
    bool Exhausted = false;  // the search ran to its end
    bool Failed = false;     // too many tilings, no memory, or a shape not found
    // The first anchor of the search, a cell of the grid walked (-1 until a
    // piece is placed), and the slots there whose subtrees are searched to
    // the end: all below FirstDone.
    int32_t FirstCell = -1;
    int FirstDone = 0;
    // Set for a walk in a thread of its own: it ends when Cancel is set,
    // instead of on Stop, counts its placements here instead of in
    // PlacementCount, and touches nothing the host sees.
    const std::atomic<bool>* Cancel = nullptr;
    int64_t Placements = 0;
    // A search by the cross: the walk is made once from each of these
    // placements of CrossPiece, which it starts with.
    bool ByCross = false;
    std::vector<FirstPlacement> Crosses;
    // Set for a split search whose threads each take a run of its parts and
    // steal from the others' runs (SearchPlan::WorkStealing).
    bool WorkStealing = false;

    virtual ~KeptTilings() = default;

    // The slots of the walk, from its slot table and the piece table it was
    // made from.
    void TakeSlots(const SlotTable& slots, const OrientationTable& pieces);
    // Fills ImageOrientation and ImageFirst, and BoardOrientation with
    // `shown`, the piece table the walk shows its pieces with on the live
    // board (the board's own, or the one set up for a search by classes).
    void MapSlotsBack(const OrientationTable& shown);
    // The piece of `slot` with its anchor at `cell` of the grid walked, as
    // the search on the board itself places it: its anchor and orientation
    // there (0 if that orientation is not searched).
    void OnBoard(int32_t cell, int slot, int32_t& anchor, int32_t& orientation) const;
    // Takes the tiling of `count` pieces, `cells` their anchors on the grid
    // walked; false when it cannot be kept.
    bool Add(const int16_t* cells, const int8_t* slots, int count);

protected:
    // Keeps a tiling in List and counts it in CollectedTilings.
    virtual bool Keep(const Tiling& t);
};

// Reports tilings one by one as the search on the board itself would: the
// grid and the stacks hold each tiling when the host hears of it, the pieces
// it shares with the one before stay on the board, and the last piece is off
// again before Stop is looked at. The tilings must come in that search's
// order, in as many calls as wanted.
class OrderedReport final : PieceSource {
public:
    explicit OrderedReport(LiveBoard& live) : live_(live), using_(live, *this) {}
    OrderedReport(const OrderedReport&) = delete;
    OrderedReport& operator=(const OrderedReport&) = delete;

    // Reports [begin, end); false once Stop is requested: nothing more may
    // be reported.
    bool Add(const Tiling* begin, const Tiling* end);
    // After the last tiling: takes the pieces off; false on Stop.
    bool Finish();

    void Get(int32_t depth, int32_t& anchor, int32_t& piece, int32_t& orientation) const override {
        anchor = on_.Anchor[depth - 1];
        piece = on_.Key[depth - 1] >> KeyPieceShift;
        orientation = on_.Key[depth - 1] & KeyOrientationMask;
    }

private:
    // Takes the deepest piece off; false on Stop.
    bool Removed();

    LiveBoard& live_;
    Tiling on_{};  // a copy: the caller's tilings may be gone before the grid is written
    LiveBoard::Using using_;
};
