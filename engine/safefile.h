// Every file the programs write or read goes through here, so that a
// failure never destroys a file, never hangs the program and never kills it
// in silence.
//
// What a name stands for decides how it is written:
//  - a regular file, or a name not taken yet: the data goes to a temporary
//    file beside it (ReplacingFile), and only once every write, the sync and
//    the close have succeeded is it renamed over the old file. A failure
//    removes the temporary file and leaves the old one as it was. (The
//    solutions file, which a search writes as it goes and which must show
//    what was found so far, is written in place instead: see TextFile.)
//  - a symbolic link: the same for the file it points to, so that the link
//    stays a link. A link to nothing is refused: neither its missing target
//    is made nor the link replaced.
//  - a character device or a pipe with a reader: written in place, never
//    replaced by a regular file. A pipe nobody reads is refused rather than
//    waited for.
//  - a folder, a socket or a block device (a disk): refused.
//  - a regular file that another search is writing (it holds the file's
//    lock): refused, and left alone.
//
// Every write is checked, short writes are written on, and a pipe whose
// reader has gone is a failure (EPIPE) like any other, never the signal that
// would end the program before it could say so.
//
// Reading: a file named for reading is opened without waiting (a pipe with
// no writer would block the open for good) and must be a regular file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

// The system's words for an error number, as one line.
std::string ErrorText(int error);

// Why a file that another search is writing is not written.
inline constexpr const char* InUseReason = "another search is writing to it";
// Why a pipe that no program reads from is not written.
inline constexpr const char* PipeWithoutReaderReason = "it is a pipe that no program reads from";

enum class TargetKind { Refused, NewFile, Replace, InPlace };

// What writing to a name means: the file that ends up holding the data and
// how it is written, or why it is refused.
struct WriteTarget {
    TargetKind kind = TargetKind::Refused;
    std::string file;     // a link's target, resolved; else the name as given
    struct stat info {};  // that file's, when it exists
    std::string reason;   // one line, without the name, when refused
};

// Looks at `path` without writing anything. Does not look at locks.
WriteTarget ResolveWriteTarget(const std::string& path);

// Opens a target of kind InPlace (a character device or a pipe) for writing
// as it is. A pipe without a reader would block the open for good: it is
// refused instead. The descriptor, or -1 with one line in `reason`.
int OpenInPlace(const WriteTarget& target, std::string& reason);

// True when `a` and `b` name the same file: the same file once links are
// followed, or the same new name in the same folder.
bool SameTarget(const std::string& a, const std::string& b);

// One write of the system that never raises SIGPIPE: a pipe whose reader has
// gone gives -1 with EPIPE. The signal is held back for the write and taken
// off again if the write raised it, whatever the write returned (a write cut
// short by the reader's going raises it too).
ssize_t WriteWithoutPipeSignal(int fd, const void* data, size_t size);

// Writes all `size` bytes, writing on after short writes and interrupted
// ones. Returns 0, or the errno of the failure (ENOSPC for a write that took
// nothing); `done` is what reached the file either way.
int WriteAll(int fd, const char* data, size_t size, size_t& done);

// The tests' way to make writes fail or fall short: every write above goes
// through this function. Returns the one it replaces; null restores the
// system's.
using WriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
WriteFunction SetWriteFunctionForTests(WriteFunction write);

// A file written whole or not at all (see the top of this file).
class ReplacingFile {
public:
    explicit ReplacingFile(std::string path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Opens the target. On failure returns false with one line in `reason`.
    // Old temporary files of the same target that no program holds any more
    // (a writer killed outright) are removed first.
    bool Open(std::string& reason);
    // Buffered. After a failure the data is dropped; Commit reports it.
    void Write(const char* data, size_t size);
    void Write(std::string_view data) { Write(data.data(), data.size()); }
    // True once a write has failed.
    bool Failed() const { return error_ != 0; }
    // Writes out what is buffered, syncs, checks the size and closes; then
    // puts the temporary file in the target's place. On failure returns false
    // with the reason, and the target is as it was (a device or a pipe keeps
    // what had reached it).
    bool Commit(std::string& reason);
    // Gives up: closes and removes the temporary file; the target is as it was.
    void Discard();

    // Checks, without writing anything, that `path` could be written: the
    // reason on failure, as Open gives it.
    static bool Probe(const std::string& path, std::string& reason);

private:
    void WriteOut();
    void Close();

    std::string path_;    // as given
    std::string target_;  // the file that ends up holding the data
    std::string temp_;    // the temporary file beside it; empty when in place
    int fd_ = -1;
    int lock_ = -1;  // the old file, locked while it is being replaced
    int error_ = 0;
    long long written_ = 0;
    std::string buffer_;
};

// Writes `data` to `path` through a ReplacingFile. On failure returns false
// with one line in `reason`, and the old file is as it was.
bool WriteWholeFile(const std::string& path, std::string_view data, std::string& reason);

// Opens `path` for reading without waiting on it, and only if it is a regular
// file. Returns the descriptor (blocking again), or -1 with one line in
// `reason`: "it is a folder", "it is not a regular file", or the system's
// words.
int OpenForReading(const std::string& path, std::string& reason);
