// Boards drawn in a text file: one line per row, "." a square of the board,
// "X" or a blank no square. The drawing is cropped like the editor's.
#pragma once

#include <string>
#include <string_view>

#include "stukjes.h"

// Reads `text` into `drawing` (columns and rows up to MaxBoardSide). On bad
// input returns false and puts one line of explanation into `error`: the
// offending character with its line and column, or a board beyond 29 x 29.
// A line may end in CR LF or LF.
bool ParseBoardText(std::string_view text, EditGrid& drawing, std::string& error);
