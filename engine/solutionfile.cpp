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
    throw InOutError(std::string(what) + " \"" + path + "\": " + std::strerror(err), path, std::strerror(err));
}

}  // namespace

TextFile::~TextFile() {
    if (fd_ >= 0 && owned_) ::close(fd_);
}

bool TextFile::Rewrite(const std::string& path, std::string& reason) {
    if (fd_ >= 0 && owned_) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    ends_.clear();
    path_ = path;
    error_ = 0;
    written_ = 0;
    owned_ = true;
    regular_ = false;
    const WriteTarget target = ResolveWriteTarget(path);
    if (target.kind == TargetKind::Refused) {
        reason = target.reason;
        return false;
    }
    int fd = -1;
    if (target.kind == TargetKind::InPlace) {
        fd = OpenInPlace(target, reason);
        if (fd < 0) return false;
    } else {
        // Opened without truncating: the lock comes first, so a second search
        // on the same file finds it locked before it has destroyed anything.
        // A new name is made as a file, never through a link that appeared
        // since it was looked at.
        const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                          (target.kind == TargetKind::NewFile ? O_NOFOLLOW : 0);
        fd = ::open(target.file.c_str(), flags, 0666);
        if (fd < 0) {
            reason = errno == ENXIO ? std::string(PipeWithoutReaderReason) : std::strerror(errno);
            return false;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    // Only a regular file is locked and cut: it holds what another search
    // wrote. A device or a pipe is written as it is, and several searches may
    // write to one (/dev/null), as they may to a terminal; a lock there would
    // be on the device itself, shared by every program that opens it.
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!regular && !S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        // Something else took the name since it was looked at.
        ::close(fd);
        reason = ResolveWriteTarget(path).reason;
        if (reason.empty()) reason = std::strerror(EINVAL);
        return false;
    }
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
    regular_ = regular;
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
    regular_ = false;
    written_ = 0;
    buffer_.clear();
    ends_.clear();
    buffer_.reserve(Capacity);
    path_ = "standard output";
    error_ = 0;
    flushed_ = std::chrono::steady_clock::now();
}

bool TextFile::WriteOut() {
    size_t done = 0;
    const int err = WriteAll(fd_, buffer_.data(), buffer_.size(), done);
    if (err == 0) {
        written_ += static_cast<long long>(buffer_.size());
    } else if (regular_) {
        // Part of a unit may have reached the file: cut back to the end of
        // the last whole one, so that the file stays the start of a whole
        // search's file.
        size_t whole = 0;
        for (const size_t end : ends_)
            if (end <= done) whole = end;
        written_ += static_cast<long long>(whole);
        if (::ftruncate(fd_, written_) == 0) ::lseek(fd_, written_, SEEK_SET);
    }
    buffer_.clear();
    ends_.clear();
    errno = err;
    return err == 0;
}

void TextFile::Flush() {
    if (fd_ < 0) return;
    flushed_ = std::chrono::steady_clock::now();
    if (error_) {
        // Once a write has failed nothing more goes out: the file ends after
        // the last whole unit.
        buffer_.clear();
        ends_.clear();
        Fail("Cannot write to", path_, error_);
    }
    if (!WriteOut()) {
        const int err = errno;
        error_ = err;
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
    EndUnit();
}

void TextFile::WriteBlock(std::string_view text) {
    Reserve(text.size());
    buffer_.append(text);
    EndUnit();
}

void TextFile::Close() {
    if (fd_ < 0) return;
    int err = error_;
    if (!err && !buffer_.empty() && !WriteOut()) err = errno;
    buffer_.clear();
    ends_.clear();
    // What the search found is on the disk before it says it is done.
    if (!err && regular_ && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) err = errno;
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
