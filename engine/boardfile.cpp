#include "boardfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

constexpr unsigned char Bom[3] = {0xEF, 0xBB, 0xBF};

}  // namespace

BoardTextReader::BoardTextReader() = default;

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
        if (ch == Bom[bomSeen_]) {
            if (++bomSeen_ == 3) started_ = true;
            return true;
        }
        started_ = true;
        for (int i = 0; i < bomSeen_; ++i)
            if (!Byte(Bom[i])) return false;
    }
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
    const int col = column_++;
    if (ch == ' ' || ch == '\t') return true;
    if (ch == 'X' || ch == 'x' || ch == '.') {
        // Anything but a blank beyond the largest board: the line is longer
        // than the widest board even without its trailing blanks.
        if (col >= MaxBoardSide)
            return Fail(where() + ": board is wider than " + std::to_string(MaxBoardSide) + " columns");
        if (line_ >= MaxBoardSide)
            return Fail(where() + ": board is taller than " + std::to_string(MaxBoardSide) + " rows");
        if (ch == '.') {
            drawing_.Cells[col][line_] = 1;
            squares_ = true;
        }
        return true;
    }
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
    return true;
}

bool ParseBoardText(std::string_view text, EditGrid& drawing, std::string& error) {
    BoardTextReader reader;
    const bool ok = reader.Feed(text.data(), text.size()) && reader.Finish();
    drawing = reader.Drawing();
    if (!ok) error = reader.Error();
    return ok;
}

bool ReadBoardFile(const std::string& path, EditGrid& drawing, std::string& error) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? std::string("standard input") : "'" + path + "'";
    auto cannot = [&](const std::string& why) {
        error = "cannot read board file " + name + ": " + why;
        return false;
    };
    std::error_code ec;
    if (!standardInput && std::filesystem::is_directory(path, ec)) return cannot("it is a folder");

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(nullptr, std::fclose);
    std::FILE* in = stdin;
    if (!standardInput) {
        errno = 0;
        owned.reset(std::fopen(path.c_str(), "rb"));
        if (!owned) return cannot(std::strerror(errno ? errno : EIO));
        in = owned.get();
    }
    BoardTextReader reader;
    // Small steps: the reader keeps nothing of what it has read, so a file of
    // any size, or one that never ends, costs no more than this buffer.
    char buffer[4096];
    for (;;) {
        errno = 0;
        const size_t got = std::fread(buffer, 1, sizeof buffer, in);
        if (!reader.Feed(buffer, got)) break;
        if (got < sizeof buffer) {
            if (std::ferror(in)) {
                const int err = errno ? errno : EIO;
                return cannot(err == EISDIR ? std::string("it is a folder") : std::strerror(err));
            }
            if (std::feof(in)) {
                reader.Finish();
                break;
            }
        }
    }
    drawing = reader.Drawing();
    if (!reader.Error().empty()) {
        error = (standardInput ? std::string("standard input") : path) + ": " + reader.Error();
        return false;
    }
    return true;
}

std::string BoardText(const EditGrid& drawing, int limit) {
    const CropBox box = FindCropBox(drawing, limit);
    std::string text;
    text.reserve(static_cast<size_t>(box.Width + 1) * box.Height);
    for (int r = box.Top; r < box.Top + box.Height; ++r) {
        for (int c = box.Left; c < box.Left + box.Width; ++c) {
            const bool set = c < limit && r < limit && c < EditGrid::Size && r < EditGrid::Size && drawing.Cells[c][r];
            text += set ? '.' : 'X';
        }
        text += '\n';
    }
    return text;
}
