// Why a board has no tiling, in words for the user: the reasons that the
// board itself gives before any piece is placed, and the plain fact that the
// search found none. The texts are stable; people and scripts rely on the
// phrases "more than 60 squares", "not a multiple of five" and "the search
// found no tiling".
#pragma once

#include <string>

// The first reason that rules out every tiling of the board in the grid (read
// as free squares, value 0, and the rest), or "" when the board passes the
// checks. In this order: more than 60 free squares; a number of free squares
// that is not a multiple of five; a region of free squares cut off from the
// rest whose size is not a multiple of five (the smallest such region), with
// its first square in reading order as row and column counted from 1 at the
// top left.
std::string BoardTilingObstacle();

// "the search found no tiling": said when the board passes the checks and an
// exhausted search found nothing.
extern const char* const SearchFoundNoTiling;

// Why the finished search of the board in the grid reported no solution: the
// board's obstacle, or else SearchFoundNoTiling.
std::string NoTilingReason();
