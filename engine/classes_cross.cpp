// The classes of tilings by another piece, and the search by the cross
// (the X placed first): what a board allows, and the piece table each sets
// up; see classes_cross.h.
#include "classes_cross.h"

#include <algorithm>
#include <vector>

#include "lay_down.h"
#include "whole_board.h"
#include "whole_walk.h"

/*
 * The classes of tilings by another piece.
 *
 * On a board with symmetries the search lists one tiling of each class (the
 * tilings the symmetries map onto one another): the symmetry analysis
 * leaves piece 10 only some of its orientations. Any other piece with eight
 * orientations, left one of each set of orientations the symmetries map
 * onto one another, finds one tiling of each class as well, and piece 6
 * mostly in fewer steps: the 8 x 8 board without corners takes 1.73 million
 * placements against 2.54 million, the 8 x 8 with a hole in the middle
 * 157,000 against 216,000. Each tiling so found stands for its images under
 * the symmetries; those with piece 10 in an orientation the analysis allows
 * (every one, where all tilings are listed unreduced) are the tilings the
 * search on the board itself lists, and are kept, to be sorted into its
 * order. The images of a tiling are all different: a symmetry that mapped it
 * onto itself would map each piece onto itself, which a half turn can do to
 * one piece at most (an odd number of squares turned onto themselves holds
 * the centre square) and a mirror to no piece without a mirror symmetry of
 * its own, which every tiling of 60 squares holds. Only on boards of 60
 * squares, whose every tiling holds both pieces. A board laid down another
 * way is searched so too, its class piece laid down with it (LayDown).
 */

bool ClassesFit(const SearchBoard& board) {
    const int32_t* count = board.Pieces.Count;
    int8_t symmetries[8];
    return count[10] > 0 && count[10] <= MaxOrientations && count[ClassPiece] == MaxOrientations &&
           board.FreeSquares() == 5 * PieceCount && board.Symmetries(symmetries) >= 2;
}

// Sets `pieces`, the piece table of the search of `board`, up to find the
// classes by ClassPiece, and kept to keep their tilings; false, with
// nothing changed, where the board does not allow it (ClassesFit).
bool ByAnotherPiece(KeptTilings& kept, const SearchBoard& board, OrientationTable& pieces) {
    if (!ClassesFit(board)) return false;
    const int symmetries = board.Symmetries(kept.Symmetries);
    kept.SymmetryCount = symmetries;
    int32_t shapes[MaxOrientations][5];
    for (int o = 0; o < MaxOrientations; ++o) SortedShape(pieces.Offsets[ClassPiece][o + 1], shapes[o]);
    // the first orientation of each set the symmetries map onto one another
    bool covered[MaxOrientations] = {};
    int32_t keep[MaxOrientations][5];
    int count = 0;
    for (int o = 0; o < MaxOrientations; ++o) {
        if (covered[o]) continue;
        std::copy(shapes[o], shapes[o] + 5, keep[count++]);
        for (int k = 0; k < symmetries; ++k) {
            int32_t image[5];
            TurnedShape(shapes[o], kept.Symmetries[k], false, image);
            for (int p = 0; p < MaxOrientations; ++p)
                if (std::equal(image, image + 5, shapes[p])) covered[p] = true;
        }
    }
    for (int o = 0; o < count; ++o) pieces.Set(ClassPiece, o + 1, keep[o]);
    pieces.Count[ClassPiece] = count;
    pieces.GiveAllOf10();
    return true;
}

/*
 * The search by the cross.
 *
 * On a board of 60 squares every tiling holds the cross (CrossPiece, the
 * X). The walk can place it first, at each of its placements in turn, and
 * fill the first free square from there as always. The cross is the piece
 * that fits a leftover region least often: walks that leave it for later
 * try many positions in which no room for it is left. Placed first, it is
 * never waited for. On a symmetric board one placement of each set the
 * symmetries map onto one another stands for them all, as one orientation
 * of the class piece does in a search by classes, and each tiling found is
 * kept as its images in which piece 10 lies as the search on the board
 * itself allows. The 6 x 10 rectangle then takes 290,000 placements instead
 * of 925,000 by classes, the 8 x 8 board with a hole in the middle 36,000
 * instead of 157,000. A tiling whose cross a symmetry keeps in place (on an
 * axis of the board) is found from that cross as its image as well; after
 * the sort the two are one. The walks' tilings come in no order the search
 * on the board itself would know, so a search stopped during the
 * collection reports none (SettledTilings).
 *
 * A walk by the cross tries more placements in vain for each one it makes,
 * so ChooseTurn compares the ways of searching by the placements tried. It
 * offers the cross on every board that allows it, with symmetry or
 * without. The walk from a cross remembers its dead positions before it
 * reaches the cross too, their keys naming the cross (StartTag); on 54
 * drawn boards of 60 squares without symmetry that saved 4 to 14 % of the
 * placements, and only with it did the cross pay there. Chosen where it
 * looks cheapest, the search on those boards took 0.85 times as long in
 * all as by the best other way the estimates found, though between 0.6 and
 * 2.3 times on single boards: the estimates leave out the table of dead
 * positions, whose share differs between the ways. Where they are wrong on
 * a symmetric board, the search takes up to 1.35 times as long as by
 * classes (Rhomp missing corner). A search forced by the cross
 * (PlanChoices::Cross, for the tests) is made on any board that allows it.
 *
 * The walks from different crosses are different searches, and the way of
 * laying the board down that suits one seldom suits them all: on 46 drawn
 * boards of 60 squares, each cross laid down its best way would take 0.6 to
 * 0.7 of the placements of the best way for all. So a large search by the
 * cross samples each cross laid down each way (PlanCrossWays, 8 probes
 * each: 16 or 32 saved at most 2 % of the placements, for twice or four
 * times the time), and the crosses are searched a way at a time (in
 * several threads all at once, see CollectCrossWays), their tilings merged
 * by the sort as ever. On those boards and the bench's, that takes 0.66
 * of the placements of the best single way for all crosses, and never more
 * (blob-60-g 3.1 million instead of 7.4 million). To keep choosing cheap,
 * such a plan samples each way only from the first free square, not by the
 * cross on the whole board, and samples those ways again only where the
 * plan does not look much cheaper at once (blob-60-b: choosing takes 10 ms
 * instead of 15; blob-60-e, which needs the second samples, 16 ms). A symmetric board, whose classes make
 * the way from the first free square cheap, is mostly left to that: the
 * estimates leave out the table of dead positions, and the Sloping haert
 * so planned took 1.02 million placements against 649,000 by classes.
 */

// Sets `pieces`, the piece table of the search of `board`, and kept up for
// a search by the cross.
void ByCross(KeptTilings& kept, const SearchBoard& board, OrientationTable& pieces) {
    kept.ByCross = true;
    kept.SymmetryCount = board.Symmetries(kept.Symmetries);
    // a piece 10 in place (no orientation) keeps none
    if (pieces.Count[10] != 0) pieces.GiveAllOf10();
}

bool CrossFits(const SearchBoard& board) {
    const int32_t* count = board.Pieces.Count;
    return count[10] <= MaxOrientations && count[CrossPiece] == 1 &&
           board.FreeSquares() == 5 * board.Pieces.PiecesLeft();
}

CrossWays DealtCrossWays(const SearchBoard& board) {
    CrossWays dealt;
    int8_t symmetries[8];
    const int symmetryCount = board.Symmetries(symmetries);
    const LaidBoard asItIs = LayDown(board, 0);
    if (!asItIs.Picture) return dealt;
    std::vector<int32_t> named;
    Crosses(asItIs.Picture, asItIs.Slots, BoardTurn{0, board.Width, board.Height}, symmetries, symmetryCount, &named);
    for (size_t c = 0; c < named.size(); ++c) dealt.Classes[c % 8].push_back(named[c]);
    return dealt;
}
