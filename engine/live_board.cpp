// Writing the live board: the grid, the stacks and the painting; see live_board.h.
#include "live_board.h"

#include "search_board.h"

// Pieces are copied from the search's own record into the global grid and stacks in depth order,
// and taken out from the deepest down. Writing, painting and clearing find squares through the
// same table, so a switch while pieces stand would clear the wrong squares.
const int32_t* LiveBoard::Squares(int32_t piece, int32_t orientation) const {
    return shown_ != nullptr ? shown_->Offsets[piece][orientation] : PieceOffsets[piece][orientation];
}

void LiveBoard::SyncPieces() {
    while (synced_ < depth_) {
        ++synced_;
        int32_t anchor, piece, orientation;
        source_->Get(synced_, anchor, piece, orientation);
        AnchorStack[synced_] = anchor;
        PieceStack[synced_] = piece;
        OrientationStack[synced_] = orientation;
        PieceUsed[piece] = true;
        const int32_t* o = Squares(piece, orientation);
        for (int j = 0; j < 5; ++j) BoardCells[anchor + o[j]] = piece;
    }
}

void LiveBoard::PaintPlaced() {
    // the pieces above are written too: the host reads the whole grid
    Sync();
    const int32_t anchor = AnchorStack[depth_];
    const int32_t* o = Squares(PieceStack[depth_], OrientationStack[depth_]);
    for (int j = 0; j < 5; ++j) host_.SquareChanged(anchor + o[j]);
    host_.RepaintLive();
}

void LiveBoard::Clear(int32_t depth) {
    const int32_t anchor = AnchorStack[depth];
    const int32_t* o = Squares(PieceStack[depth], OrientationStack[depth]);
    // Remove calls this only for depth == synced_, so one step down keeps the count true.
    synced_ = depth - 1;
    PieceUsed[PieceStack[depth]] = false;
    // True for depths 1 to PaintDepth, the ones Replay paints.
    const bool paint = synced_ < PaintDepth;
    for (int j = 0; j < 5; ++j) {
        BoardCells[anchor + o[j]] = 0;
        if (paint) host_.SquareChanged(anchor + o[j]);
    }
    if (paint) host_.RepaintLive();
}
