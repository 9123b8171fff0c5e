/*
 * Turns board text into an EditGrid and back, and checks the pieces drawn in place. Text from a
 * string or a descriptor goes through one BoardTextReader, whose Feed hands it byte by byte to
 * Byte, a small state machine that stores cells and remembers the first error. Finish has to
 * follow the last Feed, since it settles an unfinished byte order mark and makes the checks that
 * need the whole drawing. Cells are indexed column first, then row, throughout.
 */
#include "boardfile.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "piece_shapes.h"
#include "safefile.h"

namespace {

constexpr unsigned char Bom[3] = {0xEF, 0xBB, 0xBF};

// Takes 0-based positions and counts from 1 in the text: (0, 2) gives "row 1, column 3".
std::string RowColumn(int row, int col) {
    return "row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1);
}

}  // namespace

// Piece 2 gives 'a' + 2, the letter 'c'; a number outside 1 to PieceCount gives an empty string.
std::string PieceName(int piece) {
    if (piece < 1 || piece > PieceCount) return "";
    return std::string("'") + static_cast<char>('a' + piece) + "' (the " + PieceShapeLetter(piece) + ")";
}

// Takes the letters in order and returns the first fault found. For each it tests connection
// first, then size, then shape, so the message names the plainest cause.
std::string PiecesInPlaceError(const EditGrid& drawing, int limit) {
    const CropBox box = FindCropBox(drawing, limit);
    // The piece at a position within the crop box, 0 for an open square, no square or anywhere
    // outside. The search below can therefore ask about neighbours without checking bounds itself.
    auto piece = [&](int r, int c) -> int {
        if (r < 0 || c < 0 || r >= box.Height || c >= box.Width) return 0;
        const int col = box.Left + c, row = box.Top + r;
        if (col >= limit || row >= limit || col >= EditGrid::Size || row >= EditGrid::Size) return 0;
        const int v = drawing.Cells[col][row];
        return v >= 2 && v <= PieceCount + 1 ? v - 1 : 0;
    };
    // Each letter's squares, in reading order, and its edge-connected groups.
    std::vector<std::pair<int, int>> squares[PieceCount + 1];
    // Row by row, so the front of each list is the letter's first square in reading order, the one
    // the messages point to.
    for (int r = 0; r < box.Height; ++r)
        for (int c = 0; c < box.Width; ++c)
            if (const int p = piece(r, c)) squares[p].push_back({r, c});
    for (int p = 1; p <= PieceCount; ++p) {
        const auto& all = squares[p];
        if (all.empty()) continue;
        const auto [r0, c0] = all.front();
        const std::string letter = std::string("'") + static_cast<char>('a' + p) + "'";
        // The group of the first square.
        std::vector<std::pair<int, int>> group{all.front()};
        // A flood fill: the group is its own queue and grows while it is walked. Hence the index
        // instead of an iterator, and the copy of each pair, as push_back may move the elements.
        for (size_t i = 0; i < group.size(); ++i) {
            const auto [r, c] = group[i];
            for (const auto& [dr, dc] : {std::pair{0, 1}, {1, 0}, {0, -1}, {-1, 0}}) {
                const std::pair<int, int> next{r + dr, c + dc};
                if (piece(next.first, next.second) == p && std::find(group.begin(), group.end(), next) == group.end())
                    group.push_back(next);
            }
        }
        // Squares the fill did not reach belong to a second patch; the first of them is named.
        if (group.size() < all.size()) {
            auto apart = std::find_if(all.begin(), all.end(), [&](const std::pair<int, int>& s) {
                return std::find(group.begin(), group.end(), s) == group.end();
            });
            return RowColumn(r0, c0) + ": " + letter + " is used for two pieces, here and at " +
                   RowColumn(apart->first, apart->second) + "; each piece is in place at most once";
        }
        // The squares are connected here, so 10 of them are taken as two touching pieces, while 7
        // fall through to the shape message.
        if (all.size() > 5 && all.size() % 5 == 0)
            return RowColumn(r0, c0) + ": " + letter + " covers " + std::to_string(all.size()) +
                   " squares, more than one piece; each piece is in place at most once";
        PieceSquares shape{};
        // The copy is bounded because the letter may have more or fewer squares than a shape
        // holds. The count is tested before IsPieceShape, so a partly filled shape is never
        // judged.
        for (size_t i = 0; i < all.size() && i < shape.size(); ++i) shape[i] = all[i];
        if (all.size() != 5 || !IsPieceShape(p, shape))
            return RowColumn(r0, c0) + ": the " + std::to_string(all.size()) +
                   (all.size() == 1 ? " square of " + letter + " is" : " squares of " + letter + " are") +
                   " not piece " + PieceName(p) + " in any of its orientations";
    }
    return "";
}

BoardTextReader::BoardTextReader() = default;

// Keeps the first message only, and returns false so that callers can return its result directly.
bool BoardTextReader::Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
}

bool BoardTextReader::Feed(const char* data, size_t size) {
    if (!error_.empty()) return false;
    for (size_t i = 0; i < size; ++i)
        if (!Byte(static_cast<unsigned char>(data[i]))) return false;
    return true;
}

bool BoardTextReader::Byte(unsigned char ch) {
    // A byte order mark only counts as a whole and only at the very start;
    // the bytes of a partial one are read as what they are.
    if (!started_) {
        // Matching bytes are held back without moving the column, so text after a whole mark still
        // starts at column 1.
        if (ch == Bom[bomSeen_]) {
            if (++bomSeen_ == 3) started_ = true;
            return true;
        }
        // Set before the held bytes are replayed, or they would be matched as a mark again. For
        // 0xEF followed by '.', the replay reports byte 0xEF at column 1.
        started_ = true;
        for (int i = 0; i < bomSeen_; ++i)
            if (!Byte(Bom[i])) return false;
    }
    // The CR has already counted its line, so the LF after it must not count another.
    if (afterCr_) {
        afterCr_ = false;
        if (ch == '\n') return true;  // the LF of a CR LF
    }
    auto where = [this] { return "line " + std::to_string(line_ + 1); };
    // Checked at every line's first character and its end, so an endless
    // stream of line ends stops too.
    if (line_ >= MaxBoardFileLines)
        return Fail(where() + ": more than " + std::to_string(MaxBoardFileLines) + " lines, too many for a board");
    if (ch == '\n' || ch == '\r') {
        afterCr_ = ch == '\r';
        ++line_;
        column_ = 0;
        return true;
    }
    if (column_ >= MaxBoardFileLineLength)
        return Fail(where() + ": more than " + std::to_string(MaxBoardFileLineLength) +
                    " characters, too long for a board");
    // Blanks take a column too, and a tab takes just one.
    const int col = column_++;
    if (ch == ' ' || ch == '\t') return true;
    if (ch == 'X' || ch == 'x' || ch == '.') {
        // Anything but a blank beyond the largest board: the line is longer
        // than the widest board even without its trailing blanks.
        if (col >= MaxBoardSide)
            return Fail(where() + ": board is wider than " + std::to_string(MaxBoardSide) + " columns");
        // Tested only for characters that draw something, so blank lines may follow the tallest
        // board.
        if (line_ >= MaxBoardSide)
            return Fail(where() + ": board is taller than " + std::to_string(MaxBoardSide) + " rows");
        if (ch == '.') {
            drawing_.Cells[col][line_] = 1;
            squares_ = true;
        }
        return true;
    }
    if (ch >= 'b' && ch <= 'a' + PieceCount) {
        if (col >= MaxBoardSide)
            return Fail(where() + ": board is wider than " + std::to_string(MaxBoardSide) + " columns");
        if (line_ >= MaxBoardSide)
            return Fail(where() + ": board is taller than " + std::to_string(MaxBoardSide) + " rows");
        // 'b' stores 2, which is piece 1; the value 1 stays free for an open square.
        drawing_.Cells[col][line_] = static_cast<uint8_t>(1 + ch - 'a');
        squares_ = true;
        return true;
    }
    if (ch >= 'B' && ch <= 'A' + PieceCount)
        return Fail(where() + ", column " + std::to_string(col + 1) + ": unexpected character '" +
                    static_cast<char>(ch) + "' (pieces in place are the lower-case letters 'b' to 'm'; " +
                    "upper-case 'X' means no square)");
    // Bytes outside the printable range are shown in hex, so control characters do not reach the
    // message.
    char shown[16];
    if (ch >= 0x21 && ch < 0x7f)
        std::snprintf(shown, sizeof shown, "'%c'", ch);
    else
        std::snprintf(shown, sizeof shown, "byte 0x%02X", ch);
    return Fail(where() + ", column " + std::to_string(col + 1) + ": unexpected character " + shown +
                " (use '.' for a square, 'X' or a blank for none)");
}

bool BoardTextReader::Finish() {
    if (!error_.empty()) return false;
    // A text that ends inside what could have been a byte order mark.
    if (!started_) {
        started_ = true;
        for (int i = 0; i < bomSeen_; ++i)
            if (!Byte(Bom[i])) return false;
    }
    if (!squares_) return Fail("the board has no squares");
    // Left to the end because a piece spans several lines and can be judged only when all are
    // read.
    if (std::string pieces = PiecesInPlaceError(drawing_, MaxBoardSide); !pieces.empty()) return Fail(pieces);
    return true;
}

// `drawing` is overwritten even on failure, with what was read up to the fault; `error` is changed
// only on failure.
bool ParseBoardText(std::string_view text, EditGrid& drawing, std::string& error) {
    BoardTextReader reader;
    const bool ok = reader.Feed(text.data(), text.size()) && reader.Finish();
    drawing = reader.Drawing();
    if (!ok) error = reader.Error();
    return ok;
}

BoardFileRead ReadBoardFrom(int fd) {
    BoardFileRead result;
    BoardTextReader reader;
    // Small steps: the reader keeps nothing of what it has read, so a file of
    // any size, or one that never ends, costs no more than this buffer.
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.ReadFailed = true;
            result.Reason = errno == EISDIR ? std::string("it is a folder") : std::strerror(errno);
            return result;
        }
        // At the end of the input this feeds zero bytes, which succeeds, and Finish then runs
        // once. After a fault the loop ends without Finish, and the reader's error becomes the
        // reason.
        if (!reader.Feed(buffer, static_cast<size_t>(got))) break;
        if (got == 0) {
            reader.Finish();
            break;
        }
    }
    result.Drawing = reader.Drawing();
    result.Reason = reader.Error();
    result.Ok = result.Reason.empty();
    return result;
}

bool ReadBoardFile(const std::string& path, EditGrid& drawing, std::string& error) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? std::string("standard input") : "'" + path + "'";
    int fd = STDIN_FILENO;
    if (!standardInput) {
        // Without waiting, and only a regular file: a pipe nobody writes to
        // would block the open for good, a device read for ever.
        std::string reason;
        fd = OpenForReading(path, reason);
        if (fd < 0) {
            error = "cannot read board file " + name + ": " + reason;
            return false;
        }
    }
    const BoardFileRead read = ReadBoardFrom(fd);
    // Only a descriptor opened here is closed; standard input stays open for the caller.
    if (!standardInput) ::close(fd);
    drawing = read.Drawing;
    if (read.ReadFailed)
        error = "cannot read board file " + name + ": " + read.Reason;
    else if (!read.Ok)
        error = (standardInput ? std::string("standard input") : path) + ": " + read.Reason;
    return read.Ok;
}

std::string BoardText(const EditGrid& drawing, int limit) {
    const CropBox box = FindCropBox(drawing, limit);
    std::string text;
    // One extra character per row for the LF: a box 3 wide and 2 high needs 8.
    text.reserve(static_cast<size_t>(box.Width + 1) * box.Height);
    for (int r = box.Top; r < box.Top + box.Height; ++r) {
        for (int c = box.Left; c < box.Left + box.Width; ++c) {
            // The bounds are tested before the cell is read; a position beyond them counts as no
            // square.
            const int v = c < limit && r < limit && c < EditGrid::Size && r < EditGrid::Size ? drawing.Cells[c][r] : 0;
            // The reverse of the reader's coding: 0 gives 'X', 1 gives '.', and 4 gives 'd', piece
            // 3.
            text += v == 0 ? 'X' : v >= 2 && v <= PieceCount + 1 ? static_cast<char>('a' + v - 1) : '.';
        }
        text += '\n';
    }
    return text;
}
