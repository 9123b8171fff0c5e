#include "outputfile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include <QFile>

namespace {

enum class Kind { Refused, NewFile, Replace, InPlace };

// What writing `path` means: the file that ends up holding the data and how
// it is written, or the reason it is refused.
struct Target {
    Kind kind = Kind::Refused;
    std::string file;
    struct stat info {};
    QString reason;
};

Target Resolve(const std::string& path) {
    Target t;
    t.file = path;
    if (path.empty()) {
        t.reason = "the name is empty";
        return t;
    }
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        if (errno != ENOENT) {
            t.reason = SystemReason(errno);
            return t;
        }
        t.kind = Kind::NewFile;
        return t;
    }
    t.info = link;
    if (S_ISLNK(link.st_mode)) {
        if (::stat(path.c_str(), &t.info) != 0) {
            // Making the missing target would put a file wherever the link
            // points; replacing the link would lose it.
            t.reason =
                errno == ENOENT ? QString("it is a symbolic link to a file that does not exist") : SystemReason(errno);
            return t;
        }
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) == nullptr) {
            t.reason = SystemReason(errno);
            return t;
        }
        t.file = resolved;
    }
    const mode_t mode = t.info.st_mode;
    if (S_ISREG(mode))
        t.kind = Kind::Replace;
    else if (S_ISDIR(mode))
        t.reason = "it is a folder";
    else if (S_ISSOCK(mode))
        t.reason = "it is a socket";
    else if (S_ISBLK(mode))
        t.reason = "it is a block device";  // a disk: a picture over it would destroy it
    else
        t.kind = Kind::InPlace;  // a device or a pipe
    return t;
}

std::string FolderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

// Makes a temporary file beside `file`, hidden and unique; its descriptor,
// or -1 with errno set.
int MakeTemporary(const std::string& file, std::string& temp) {
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
    // Cut short, so that the longest name a folder takes still has room
    // for the temporary one's additions.
    const std::string base = (slash == std::string::npos ? file : file.substr(slash + 1)).substr(0, 200);
    static std::minstd_rand random(static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(std::time(nullptr)));
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + "." + base + "." + std::to_string(random() % 1000000) + ".part";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// A write to a pipe whose reader has gone raises SIGPIPE, which would end
// the program (the window, too) before the failure could be reported: it is
// held back for the write and taken off again if the write raised it.
ssize_t WriteHoldingPipeSignal(int fd, const char* data, size_t size) {
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    const ssize_t n = ::write(fd, data, size);
    const int err = errno;
    if (n < 0 && err == EPIPE && !sigismember(&pendingBefore, SIGPIPE)) {
        const timespec now{0, 0};
        sigtimedwait(&pipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = err;
    return n;
}

constexpr size_t BufferSize = 1 << 16;

}  // namespace

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

OutputFile::OutputFile(const QString& path) : path_(QFile::encodeName(path).toStdString()) {}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(QString& reason) {
    Discard();
    const Target t = Resolve(path_);
    if (t.kind == Kind::Refused) {
        reason = t.reason;
        return false;
    }
    target_ = t.file;
    error_ = 0;
    written_ = 0;
    buffer_.clear();
    if (t.kind == Kind::InPlace) {
        // A pipe without a reader would block the open for good.
        const bool pipe = S_ISFIFO(t.info.st_mode);
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (pipe ? O_NONBLOCK : 0));
        if (fd_ < 0) {
            reason = pipe && errno == ENXIO ? QString("it is a pipe that no program reads from") : SystemReason(errno);
            return false;
        }
        if (pipe) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    } else {
        // A file that may not be written is not replaced either.
        if (t.kind == Kind::Replace && ::access(target_.c_str(), W_OK) != 0) {
            reason = SystemReason(errno);
            return false;
        }
        fd_ = MakeTemporary(target_, temp_);
        if (fd_ < 0) {
            reason = SystemReason(errno);
            temp_.clear();
            return false;
        }
        // The new file keeps the old one's permissions and, where allowed, owner.
        if (t.kind == Kind::Replace) {
            ::fchmod(fd_, t.info.st_mode & 07777);
            if (::fchown(fd_, t.info.st_uid, t.info.st_gid) != 0) {
                // Only the owner's permissions then make sense.
            }
        }
    }
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

qint64 OutputFile::writeData(const char* data, qint64 size) {
    if (fd_ < 0) return -1;
    if (error_ == 0) {
        buffer_.append(data, static_cast<size_t>(size));
        if (buffer_.size() >= BufferSize) WriteOut();
    }
    // Told "done" even after a failure: the failure is reported by Commit.
    return size;
}

void OutputFile::WriteOut() {
    size_t done = 0;
    while (done < buffer_.size() && error_ == 0) {
        const ssize_t n = temp_.empty() ? WriteHoldingPipeSignal(fd_, buffer_.data() + done, buffer_.size() - done)
                                        : ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            written_ += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            error_ = n < 0 ? errno : ENOSPC;
        }
    }
    buffer_.clear();
}

bool OutputFile::Commit(QString& reason) {
    if (fd_ < 0) {
        reason = SystemReason(EBADF);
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
    QIODevice::close();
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
        reason = SystemReason(error_);
        Discard();
        return false;
    }
    return true;
}

void OutputFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (isOpen()) QIODevice::close();
}

void OutputFile::Discard() {
    Close();
    buffer_.clear();
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool OutputFile::Probe(const QString& path, QString& reason) {
    const Target t = Resolve(QFile::encodeName(path).toStdString());
    if (t.kind == Kind::Refused) {
        reason = t.reason;
        return false;
    }
    if (t.kind == Kind::InPlace) {
        // Opening a pipe to try it would end its reader's input.
        if (::access(t.file.c_str(), W_OK) != 0) {
            reason = SystemReason(errno);
            return false;
        }
        return true;
    }
    if (t.kind == Kind::Replace && ::access(t.file.c_str(), W_OK) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    std::string temp;
    const int fd = MakeTemporary(t.file, temp);
    if (fd < 0) {
        reason = SystemReason(errno);
        return false;
    }
    ::close(fd);
    ::unlink(temp.c_str());
    return true;
}
