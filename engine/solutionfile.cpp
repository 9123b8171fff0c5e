#include "solutionfile.h"

#include <cerrno>
#include <cstring>

#include "stukjes.h"

char CellChar(int32_t value) {
    if (value == -1) return ' ';
    if (value >= 1 && value <= PieceCount) return static_cast<char>('a' + value);
    return '*';
}

std::string SolutionCaption(int32_t number) { return "Solution " + std::to_string(number); }

std::string BoardRowText(int32_t row) {
    std::string line(static_cast<size_t>(BoardWidth > 0 ? BoardWidth : 0), ' ');
    for (int32_t c = 0; c < BoardWidth; ++c) line[c] = CellChar(BoardCells[row * RowStride + c + 1]);
    return line;
}

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path, int err) {
    throw InOutError(std::string(what) + " \"" + path + "\": " + std::strerror(err));
}

}  // namespace

TextFile::~TextFile() {
    if (file_) std::fclose(file_);
}

bool TextFile::Rewrite(const std::string& path, std::string& reason) {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    path_ = path;
    errno = 0;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        reason = std::strerror(errno ? errno : EIO);
        return false;
    }
    // A generous buffer: a full search writes thousands of small blocks.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    return true;
}

void TextFile::WriteLine(std::string_view line) {
    if (!file_) Fail("Cannot write to", path_, EBADF);
    errno = 0;
    const bool ok =
        std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fwrite("\r\n", 1, 2, file_) == 2;
    if (!ok || std::ferror(file_)) {
        const int err = errno ? errno : EIO;
        std::clearerr(file_);
        Fail("Cannot write to", path_, err);
    }
}

void TextFile::Close() {
    if (!file_) return;
    std::FILE* f = file_;
    file_ = nullptr;
    errno = 0;
    const bool hadError = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || hadError) Fail("Cannot close", path_, errno ? errno : EIO);
}

void WriteSolutionBlock(TextFile& file, int32_t number) {
    file.WriteLine(SolutionCaption(number) + ":");
    for (int32_t r = 0; r < BoardHeight; ++r) file.WriteLine(BoardRowText(r));
    file.WriteLine("---");
}
