#include "solutionfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
    if (fd_ >= 0 && owned_) ::close(fd_);
}

bool TextFile::Rewrite(const std::string& path, std::string& reason) {
    if (fd_ >= 0 && owned_) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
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
    fd_ = fd;
    buffer_.reserve(Capacity);
    flushed_ = std::chrono::steady_clock::now();
    return true;
}

void TextFile::UseStandardOutput() {
    if (fd_ >= 0 && owned_) ::close(fd_);
    // Anything the program printed before goes first.
    std::fflush(stdout);
    fd_ = STDOUT_FILENO;
    owned_ = false;
    buffer_.clear();
    buffer_.reserve(Capacity);
    path_ = "standard output";
    error_ = 0;
    flushed_ = std::chrono::steady_clock::now();
}

bool TextFile::WriteOut() {
    size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n == 0) errno = ENOSPC;
            buffer_.clear();
            return false;
        }
    }
    buffer_.clear();
    return true;
}

void TextFile::Flush() {
    if (fd_ < 0) return;
    flushed_ = std::chrono::steady_clock::now();
    if (!WriteOut()) {
        const int err = errno;
        if (!error_) error_ = err;
        Fail("Cannot write to", path_, err);
    }
}

void TextFile::FlushEvery(std::chrono::milliseconds interval) {
    if (fd_ >= 0 && std::chrono::steady_clock::now() - flushed_ >= interval) Flush();
}

void TextFile::Reserve(size_t size) {
    if (fd_ < 0) Fail("Cannot write to", path_, EBADF);
    if (!buffer_.empty() && buffer_.size() + size > Capacity) Flush();
}

void TextFile::WriteLine(std::string_view line) {
    Reserve(line.size() + 2);
    buffer_.append(line);
    buffer_.append("\r\n", 2);
}

void TextFile::WriteBlock(std::string_view text) {
    Reserve(text.size());
    buffer_.append(text);
}

void TextFile::Close() {
    if (fd_ < 0) return;
    int err = error_;
    if (!buffer_.empty() && !WriteOut() && !err) err = errno;
    const int fd = fd_;
    fd_ = -1;
    error_ = 0;
    if (owned_ && ::close(fd) != 0 && !err && errno != EINTR) err = errno;
    if (err) Fail("Cannot close", path_, err);
}

void WriteSolutionBlock(TextFile& file, int32_t number) {
    std::string block;
    ForEachSolutionLine(number, [&](const std::string& line) {
        block += line;
        block += "\r\n";
    });
    file.WriteBlock(block);
}
