// Laying a board down another way; see lay_down.h.
#include "lay_down.h"

namespace {

// Gives `piece` in `table` the images, laid down the way `way`, of the
// orientations it has there, numbered as in `full`, its set of eight.
// False if some image is not among them.
bool TurnPiece(OrientationTable& table, int piece, int way, const int32_t (*full)[5]) {
    const int count = table.Usable(piece);
    int32_t wanted[MaxOrientations][5];
    for (int o = 1; o <= count; ++o) TurnedShape(table.Offsets[piece][o], way, false, wanted[o - 1]);
    int n = 0;
    for (int o = 1; o <= MaxOrientations; ++o) {
        int32_t shape[5];
        SortedShape(full[o], shape);
        for (int w = 0; w < count; ++w)
            if (std::equal(shape, shape + 5, wanted[w])) {
                table.Set(piece, ++n, shape);
                break;
            }
    }
    return n == count;
}

}  // namespace

LaidBoard LayDown(const SearchBoard& board, int way, const OrientationTable* classes) {
    LaidBoard laid{board.LaidDown(way), {}, {}};
    OrientationTable& pieces = laid.Board.Pieces;
    int32_t defaults[MaxOrientations + 1][5];
    DefaultOrientationsOf10(defaults);
    if (!TurnPiece(pieces, 10, way, defaults)) return laid;
    if (classes != nullptr && !TurnPiece(pieces, ClassPiece, way, classes->Offsets[ClassPiece])) return laid;
    laid.Slots.PrepareSlots(pieces);
    laid.Picture = WholePicture::Of(laid.Board, laid.Slots, true);
    return laid;
}
