// The classes of tilings by another piece (a search by classes), and the
// search by the cross (the X placed first): whether a board allows each,
// and how each sets up the piece table of the search and the tilings it
// keeps. Why they pay, and what they keep, is told in classes_cross.cpp.
#pragma once

#include "kept_tilings.h"
#include "search_board.h"
#include "search_plan.h"

// Whether `board` allows a search by classes (ByClasses): 60 free squares,
// a symmetry besides the board itself, piece 6 with its eight orientations
// and piece 10 with some.
bool ClassesFit(const SearchBoard& board);
// Sets `pieces`, the piece table of the search of `board`, up to find the
// classes by ClassPiece, and kept to keep their tilings; false, with
// nothing changed, where the board does not allow it (ClassesFit).
bool ByAnotherPiece(KeptTilings& kept, const SearchBoard& board, OrientationTable& pieces);

// Whether `board` allows a search by the X: every tiling holds it (the
// pieces that have orientations cover the free squares exactly, the X among
// them: 60 free squares, or fewer with pieces in place), and piece 10 can
// be given its eight orientations or is in place.
bool CrossFits(const SearchBoard& board);
// Sets `pieces`, the piece table of the search of `board`, and kept up for
// a search by the cross.
void ByCross(KeptTilings& kept, const SearchBoard& board, OrientationTable& pieces);
// The crosses of a search by the X dealt out over the eight ways in turn
// (PlanChoices::DealCrosses); none where the board takes no whole-board
// picture.
CrossWays DealtCrossWays(const SearchBoard& board);
