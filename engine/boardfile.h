// Boards drawn in a text file: one line per row, "." a square of the board,
// "X" or a blank no square, and "b".."m" a square covered by piece 1..12
// already in place (the letters of the solutions file, so a block of it is a
// board file). The drawing is cropped like the editor's; in it a square with
// a piece in place holds 1 + the piece's number (see EditGrid).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "stukjes.h"

// Lines a board file may have: the tallest board plus blank lines after it.
// Anything longer is not a drawing, and the reader stops there instead of
// reading on through an endless stream.
constexpr int MaxBoardFileLines = MaxBoardSide + 64;
// Characters a line may have, trailing blanks included.
constexpr int MaxBoardFileLineLength = 256;

/*
 * Reads a drawing piece by piece, as it arrives, holding nothing but the
 * drawing and its place in the text: a file of any length is read in small
 * steps and given up at the first thing that is not a drawing. Lenient where
 * the meaning is plain: a UTF-8 byte order mark at the start is skipped,
 * lines may end in LF, CR LF or CR alone, a tab is a blank and "x" is "X".
 */
class BoardTextReader {
public:
    BoardTextReader();
    // Reads the next `size` bytes. False once the text is bad (and from then
    // on); Error() says why.
    bool Feed(const char* data, size_t size);
    // The text has ended. False if it was bad or has no square at all.
    bool Finish();
    const EditGrid& Drawing() const { return drawing_; }
    const std::string& Error() const { return error_; }

private:
    bool Fail(std::string message);
    bool Byte(unsigned char ch);

    EditGrid drawing_;
    std::string error_;
    int line_ = 0;     // 0-based line being read
    int column_ = 0;   // characters read on it
    int bomSeen_ = 0;  // bytes of a byte order mark matched at the start
    bool started_ = false;
    bool afterCr_ = false;
    bool squares_ = false;
};

// Why the pieces in place on a drawing (squares holding 1 + a piece number)
// are not pieces, in one line, or "" when each letter's squares are its piece
// in one of its orientations, in one place: the letter and its first square,
// by row and column of the cropped board counted from 1.
std::string PiecesInPlaceError(const EditGrid& drawing, int limit);

// "'c' (the U)": a piece's letter and the common name of its shape.
std::string PieceName(int piece);

// Reads `text` into `drawing` (columns and rows up to MaxBoardSide). On bad
// input returns false and puts one line of explanation into `error`: the
// offending character with its line and column, a board beyond 29 x 29, a
// line or a file too long to be a drawing, "the board has no squares", or
// what is wrong with a piece in place (PiecesInPlaceError).
bool ParseBoardText(std::string_view text, EditGrid& drawing, std::string& error);

// What reading a drawing from an open file gave: the drawing, or why not,
// in one line without the file's name, either the system's words for a read
// that failed (ReadFailed) or what is wrong in the text.
struct BoardFileRead {
    bool Ok = false;
    bool ReadFailed = false;
    std::string Reason;
    EditGrid Drawing;
};

// Reads a drawing from `fd` in small steps, to its end or its first fault.
BoardFileRead ReadBoardFrom(int fd);

// Reads the board file `path` ("-" for standard input) in small steps and
// stops at the first fault. On failure returns false and puts one line into
// `error` that names the file: why it cannot be read, or what is wrong in it.
bool ReadBoardFile(const std::string& path, EditGrid& drawing, std::string& error);

// The board-file text of a drawing (columns and rows below `limit`), cropped
// as CropDrawing crops it: one line per row of the box, "." a square, "X"
// none and a piece's letter for a square with a piece in place, each ending
// in LF. ParseBoardText and CropDrawing give back the same
// board. An empty drawing gives "X", which the reader refuses as a board with
// no squares.
std::string BoardText(const EditGrid& drawing, int limit);
