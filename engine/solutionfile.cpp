#include "solutionfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
    for (int32_t c = 0; c < BoardWidth; ++c) line[c] = CellChar(BoardCells[Cell(row, c)]);
    return line;
}

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path, int err) {
    throw InOutError(std::string(what) + " \"" + path + "\": " + std::strerror(err));
}

}  // namespace

TextFile::~TextFile() {
    if (file_ && owned_) std::fclose(file_);
}

bool TextFile::Rewrite(const std::string& path, std::string& reason) {
    if (file_) {
        if (owned_) std::fclose(file_);
        file_ = nullptr;
    }
    path_ = path;
    error_ = 0;
    owned_ = true;
    // Opened without truncating: the lock comes first, so a second search on
    // the same file finds it locked before it has destroyed anything.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    // Only a regular file is locked and cut: it holds what another search
    // wrote. A device or a pipe is written as it is, and several searches may
    // write to one (/dev/null), as they may to a terminal; a lock there would
    // be on the device itself, shared by every program that opens it.
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (regular && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        reason = InUseReason;
        return false;
    }
    // Other lock failures (a file system without locks) leave the file
    // unlocked, as it always was.
    if (regular && ::ftruncate(fd, 0) != 0) {
        reason = std::strerror(errno);
        ::close(fd);
        return false;
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        reason = std::strerror(errno ? errno : EIO);
        ::close(fd);
        return false;
    }
    // A generous buffer: a full search writes thousands of small blocks.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    flushed_ = std::chrono::steady_clock::now();
    return true;
}

void TextFile::UseStandardOutput() {
    if (file_ && owned_) std::fclose(file_);
    file_ = stdout;
    owned_ = false;
    path_ = "standard output";
    error_ = 0;
    flushed_ = std::chrono::steady_clock::now();
}

void TextFile::Flush() {
    if (!file_) return;
    flushed_ = std::chrono::steady_clock::now();
    errno = 0;
    if (std::fflush(file_) != 0) {
        const int err = errno ? errno : EIO;
        if (!error_) error_ = err;
        std::clearerr(file_);
        Fail("Cannot write to", path_, err);
    }
}

void TextFile::FlushEvery(std::chrono::milliseconds interval) {
    if (file_ && std::chrono::steady_clock::now() - flushed_ >= interval) Flush();
}

void TextFile::WriteLine(std::string_view line) {
    if (!file_) Fail("Cannot write to", path_, EBADF);
    errno = 0;
    const bool ok =
        std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fwrite("\r\n", 1, 2, file_) == 2;
    if (!ok || std::ferror(file_)) {
        const int err = errno ? errno : EIO;
        if (!error_) error_ = err;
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
    const int earlier = error_;
    error_ = 0;
    const bool failed = owned_ ? std::fclose(f) != 0 : std::fflush(f) != 0;
    if (failed || hadError) Fail("Cannot close", path_, errno ? errno : earlier ? earlier : EIO);
}

void WriteSolutionBlock(TextFile& file, int32_t number) {
    ForEachSolutionLine(number, [&](const std::string& line) { file.WriteLine(line); });
}
