// Laying the board in the grid down another way; see lay_down.h.
#include "lay_down.h"

#include <cstring>

#include "whole_board.h"
#include "whole_walk.h"

namespace {

// Gives `piece` the images, laid down the way `way`, of the orientations it
// has now, numbered as in `full`, its set of eight. False if some image is
// not among them.
bool TurnPiece(int piece, int way, const int32_t (*full)[5]) {
    const int count = UsableOrientations(piece);
    int32_t wanted[MaxOrientations][5];
    for (int o = 1; o <= count; ++o) TurnedShape(PieceOffsets[piece][o], way, false, wanted[o - 1]);
    int32_t table[MaxOrientations][5];
    int n = 0;
    for (int o = 1; o <= MaxOrientations; ++o) {
        int32_t shape[5];
        SortedShape(full[o], shape);
        for (int w = 0; w < count; ++w)
            if (std::equal(shape, shape + 5, wanted[w])) {
                std::copy(shape, shape + 5, table[n++]);
                break;
            }
    }
    for (int o = 1; o <= n; ++o)
        SetOrientation(piece, o, table[o - 1][1], table[o - 1][2], table[o - 1][3], table[o - 1][4]);
    return n == count;
}

// Piece 10's set of eight, its defaults, into `out`; the piece table stays
// as it is.
void DefaultsOfPiece10(int32_t (*out)[5]) {
    int32_t now[MaxOrientations + 1][5];
    std::memcpy(now, PieceOffsets[10], sizeof now);
    SetDefaultOrientationsOfPiece10();
    std::memcpy(out, PieceOffsets[10], sizeof now);
    std::memcpy(PieceOffsets[10], now, sizeof now);
}

}  // namespace

void GivePiece10AllOrientations() {
    if (OrientationCount[10] == 0) return;  // in place: it has none to give
    SetDefaultOrientationsOfPiece10();
    OrientationCount[10] = MaxOrientations;
}

int LayDown(const SavedBoard& saved, const BoardTurn& turn, SlotTable& slots, const OrientationTable* classes) {
    int32_t defaults[MaxOrientations + 1][5];
    DefaultsOfPiece10(defaults);
    if (!TurnPiece(10, turn.Way, defaults)) return 0;
    if (classes != nullptr && !TurnPiece(ClassPiece, turn.Way, classes->Offsets[ClassPiece])) return 0;
    std::fill(std::begin(BoardCells), std::end(BoardCells), -1);
    for (int r = 0; r < saved.Height; ++r)
        for (int c = 0; c < saved.Width; ++c) {
            const int32_t cell = Cell(r, c);
            BoardCells[turn.Walked(cell)] = saved.Cells[cell];
        }
    BoardWidth = turn.Way & 4 ? saved.Height : saved.Width;
    BoardHeight = turn.Way & 4 ? saved.Width : saved.Height;
    LastAnchor = BoardHeight * RowStride;
    slots.PrepareSlots();
    const int words = WholeBoardWords();
    return words != 0 && PrepareWholeBoard(slots, words, true) ? words : 0;
}

int BoardSymmetries(int8_t* out) {
    int n = 0;
    for (int way = 0; way < 8; ++way) {
        if ((way & 4) && BoardWidth != BoardHeight) continue;
        const BoardTurn turn{way, BoardWidth, BoardHeight};
        bool same = true;
        for (int r = 0; r < BoardHeight && same; ++r)
            for (int c = 0; c < BoardWidth && same; ++c)
                same = (BoardCells[Cell(r, c)] == 0) == (BoardCells[turn.Walked(Cell(r, c))] == 0);
        if (same) out[n++] = static_cast<int8_t>(way);
    }
    return n;
}
