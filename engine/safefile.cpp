#include "safefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

namespace {

WriteFunction Writer = nullptr;

ssize_t SystemWrite(int fd, const void* data, size_t size) {
    return Writer ? Writer(fd, data, size) : ::write(fd, data, size);
}

std::string FolderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

// The start of the temporary files' names beside `file`: hidden, and cut
// short so that the longest name a folder takes still has room for the
// additions.
std::string TemporaryPrefix(const std::string& file) {
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
    const std::string base = (slash == std::string::npos ? file : file.substr(slash + 1)).substr(0, 200);
    return folder + "." + base + ".";
}

bool SameFileAs(int fd, const std::string& name) {
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(name.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Makes a temporary file beside `file`, unique, and locked for as long as it
// is open: the lock tells a later writer of the same file that it is not a
// leftover. Its descriptor, or -1 with errno set.
int MakeTemporary(const std::string& file, std::string& temp) {
    static std::minstd_rand random(static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(std::time(nullptr)));
    const std::string prefix = TemporaryPrefix(file);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = prefix + std::to_string(random() % 1000000) + ".part";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // A writer clearing leftovers holds a file's lock only for an instant;
        // should it have taken this one for a leftover and removed it, another
        // name is tried. A file system without locks keeps its leftovers.
        ::flock(fd, LOCK_EX);
        if (SameFileAs(fd, temp)) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Removes the temporary files of `file` that no writer holds any more: those
// of a writer killed outright. Only names of the writer's own pattern, only
// regular files, and only those whose lock can be had.
void RemoveLeftovers(const std::string& file) {
    const std::string prefix = TemporaryPrefix(file);
    const std::string folder = FolderOf(prefix);
    const std::string start = prefix.substr(prefix.rfind('/') + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        constexpr size_t End = 5;  // ".part"
        if (name.size() <= start.size() + End || name.compare(0, start.size(), start) != 0 ||
            name.compare(name.size() - End, End, ".part") != 0)
            continue;
        const std::string number = name.substr(start.size(), name.size() - start.size() - End);
        if (number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            SameFileAs(fd, path))
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// Opens a regular file only to lock it, without changing it; -1 if it cannot
// be opened at all (then it is not locked).
int OpenToLock(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    return fd;
}

constexpr size_t BufferSize = 1 << 16;

}  // namespace

std::string ErrorText(int error) { return std::strerror(error); }

int OpenInPlace(const WriteTarget& t, std::string& reason) {
    const bool pipe = S_ISFIFO(t.info.st_mode);
    const int fd = ::open(t.file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (pipe ? O_NONBLOCK : 0));
    if (fd < 0) {
        reason = pipe && errno == ENXIO ? std::string(PipeWithoutReaderReason) : ErrorText(errno);
        return -1;
    }
    if (pipe) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

WriteFunction SetWriteFunctionForTests(WriteFunction write) {
    const WriteFunction old = Writer;
    Writer = write;
    return old;
}

WriteTarget ResolveWriteTarget(const std::string& path) {
    WriteTarget t;
    t.file = path;
    if (path.empty()) {
        t.reason = "the name is empty";
        return t;
    }
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        if (errno != ENOENT) {
            t.reason = ErrorText(errno);
            return t;
        }
        t.kind = TargetKind::NewFile;
        return t;
    }
    t.info = link;
    if (S_ISLNK(link.st_mode)) {
        if (::stat(path.c_str(), &t.info) != 0) {
            // Making the missing target would put a file wherever the link
            // points; replacing the link would lose it.
            t.reason = errno == ENOENT ? std::string("it is a symbolic link to a file that does not exist")
                                       : ErrorText(errno);
            return t;
        }
        // A regular file is replaced where it lies, beside its own folder's
        // files. Anything else is opened through the link, which also reaches
        // what has no name of its own (/dev/stdout on a pipe).
        if (S_ISREG(t.info.st_mode)) {
            char resolved[PATH_MAX];
            if (::realpath(path.c_str(), resolved) == nullptr) {
                t.reason = ErrorText(errno);
                return t;
            }
            t.file = resolved;
        }
    }
    const mode_t mode = t.info.st_mode;
    if (S_ISREG(mode))
        t.kind = TargetKind::Replace;
    else if (S_ISDIR(mode))
        t.reason = "it is a folder";
    else if (S_ISSOCK(mode))
        t.reason = "it is a socket";
    else if (S_ISBLK(mode))
        t.reason = "it is a block device";  // a disk: writing over it would destroy it
    else
        t.kind = TargetKind::InPlace;  // a character device or a pipe
    return t;
}

bool SameTarget(const std::string& a, const std::string& b) {
    struct stat x {}, y {};
    const bool xExists = ::stat(a.c_str(), &x) == 0, yExists = ::stat(b.c_str(), &y) == 0;
    if (xExists || yExists) return xExists && yExists && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
    // Two new names: the same name in the same folder, however the folder is
    // written.
    auto canonical = [](const std::string& file) {
        char folder[PATH_MAX];
        const size_t slash = file.rfind('/');
        const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
        if (::realpath(FolderOf(file).c_str(), folder) == nullptr) return file;
        return std::string(folder) + "/" + name;
    };
    return canonical(a) == canonical(b);
}

ssize_t WriteWithoutPipeSignal(int fd, const void* data, size_t size) {
    sigset_t pipe, old, before;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    sigpending(&before);
    const ssize_t n = SystemWrite(fd, data, size);
    const int err = errno;
    // Raised by this write: taken off before the signal is let through again.
    // The write that raises it may have written part of its data first and
    // return that count, not -1.
    if (!sigismember(&before, SIGPIPE)) {
        sigset_t after;
        sigpending(&after);
        if (sigismember(&after, SIGPIPE)) {
            const timespec now{0, 0};
            sigtimedwait(&pipe, nullptr, &now);
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = err;
    return n;
}

int WriteAll(int fd, const char* data, size_t size, size_t& done) {
    done = 0;
    while (done < size) {
        const ssize_t n = WriteWithoutPipeSignal(fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // An output another program left non-blocking: wait until it
            // takes more.
            pollfd out{fd, POLLOUT, 0};
            ::poll(&out, 1, -1);
        } else {
            return n < 0 ? errno : ENOSPC;
        }
    }
    return 0;
}

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)) {}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Open(std::string& reason) {
    Discard();
    const WriteTarget t = ResolveWriteTarget(path_);
    if (t.kind == TargetKind::Refused) {
        reason = t.reason;
        return false;
    }
    target_ = t.file;
    error_ = 0;
    written_ = 0;
    buffer_.clear();
    if (t.kind == TargetKind::InPlace) {
        fd_ = OpenInPlace(t, reason);
        return fd_ >= 0;
    }
    if (t.kind == TargetKind::Replace) {
        // A file that may not be written is not replaced either.
        if (::access(target_.c_str(), W_OK) != 0) {
            reason = ErrorText(errno);
            return false;
        }
        // Locked while it is replaced: a search that would write into it is
        // refused rather than left writing to a file that is about to go.
        lock_ = OpenToLock(target_);
        if (lock_ >= 0 && ::flock(lock_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(lock_);
            lock_ = -1;
            reason = InUseReason;
            return false;
        }
    }
    RemoveLeftovers(target_);
    fd_ = MakeTemporary(target_, temp_);
    if (fd_ < 0) {
        reason = ErrorText(errno);
        temp_.clear();
        Close();
        return false;
    }
    // The new file keeps the old one's permissions and, where allowed, owner.
    if (t.kind == TargetKind::Replace) {
        ::fchmod(fd_, t.info.st_mode & 07777);
        if (::fchown(fd_, t.info.st_uid, t.info.st_gid) != 0) {
            // Only the owner's permissions then make sense.
        }
    }
    return true;
}

void ReplacingFile::Write(const char* data, size_t size) {
    if (fd_ < 0 || error_ != 0) return;
    buffer_.append(data, size);
    if (buffer_.size() >= BufferSize) WriteOut();
}

void ReplacingFile::WriteOut() {
    if (error_ == 0 && !buffer_.empty()) {
        size_t done = 0;
        error_ = WriteAll(fd_, buffer_.data(), buffer_.size(), done);
        written_ += static_cast<long long>(done);
    }
    buffer_.clear();
}

bool ReplacingFile::Commit(std::string& reason) {
    if (fd_ < 0) {
        reason = ErrorText(EBADF);
        return false;
    }
    WriteOut();
    if (error_ == 0 && !temp_.empty()) {
        struct stat info {};
        if (::fsync(fd_) != 0)
            error_ = errno;
        else if (::fstat(fd_, &info) != 0)
            error_ = errno;
        else if (info.st_size != written_)
            error_ = EIO;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && error_ == 0 && errno != EINTR) error_ = errno;
    if (error_ == 0 && !temp_.empty()) {
        if (::rename(temp_.c_str(), target_.c_str()) != 0) {
            error_ = errno;
        } else {
            temp_.clear();
            // The rename itself reaches the disk with its folder.
            const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folder >= 0) {
                ::fsync(folder);
                ::close(folder);
            }
        }
    }
    if (error_ != 0) {
        reason = ErrorText(error_);
        Discard();
        return false;
    }
    Close();
    return true;
}

void ReplacingFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (lock_ >= 0) {
        ::close(lock_);
        lock_ = -1;
    }
}

void ReplacingFile::Discard() {
    // Removed while still locked, so that no other writer takes it for a
    // leftover of its own in between.
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    Close();
    buffer_.clear();
}

bool ReplacingFile::Probe(const std::string& path, std::string& reason) {
    const WriteTarget t = ResolveWriteTarget(path);
    if (t.kind == TargetKind::Refused) {
        reason = t.reason;
        return false;
    }
    // Opening a pipe to try it would end its reader's input.
    if (t.kind != TargetKind::NewFile && ::access(t.file.c_str(), W_OK) != 0) {
        reason = ErrorText(errno);
        return false;
    }
    if (t.kind == TargetKind::InPlace) return true;
    if (t.kind == TargetKind::Replace) {
        const int lock = OpenToLock(t.file);
        const bool inUse = lock >= 0 && ::flock(lock, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (lock >= 0) ::close(lock);
        if (inUse) {
            reason = InUseReason;
            return false;
        }
    }
    std::string temp;
    const int fd = MakeTemporary(t.file, temp);
    if (fd < 0) {
        reason = ErrorText(errno);
        return false;
    }
    ::unlink(temp.c_str());
    ::close(fd);
    return true;
}

bool WriteWholeFile(const std::string& path, std::string_view data, std::string& reason) {
    ReplacingFile file(path);
    if (!file.Open(reason)) return false;
    file.Write(data);
    return file.Commit(reason);
}

int OpenForReading(const std::string& path, std::string& reason) {
    // Looked at before it is opened: opening a device can do something of its
    // own. Then looked at again once open, in case it changed meanwhile.
    auto refuse = [&](const struct stat& info) {
        if (S_ISDIR(info.st_mode)) {
            reason = "it is a folder";
            return true;
        }
        if (!S_ISREG(info.st_mode)) {
            reason = "it is not a regular file";
            return true;
        }
        return false;
    };
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        reason = ErrorText(errno);
        return -1;
    }
    if (refuse(info)) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = ErrorText(errno);
        return -1;
    }
    if (::fstat(fd, &info) != 0 || refuse(info)) {
        if (reason.empty()) reason = ErrorText(errno);
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
