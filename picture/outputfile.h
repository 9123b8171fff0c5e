// Writing a picture or a sheet so that a failure never destroys a file.
//
// What the name stands for decides how it is written:
//  - a regular file, or a name not taken yet: the data goes to a temporary
//    file beside it, and only once every write, the sync and the close have
//    succeeded is it renamed over the old file. A failure removes the
//    temporary file and leaves the old one as it was.
//  - a symbolic link: the same for the file it points to, so that the link
//    stays a link. A link to nothing is refused: neither its missing target
//    is made nor the link replaced.
//  - a device or a pipe with a reader: written in place, never replaced by a
//    regular file (a pipe nobody reads is refused rather than waited for).
//  - a folder, a socket or a block device (a disk): refused.
//
// The device records the first failed write instead of passing it on to the
// code that draws into it: a library told of a failure reports it in its own
// words (or not at all); the file reports it once, in the system's.
#pragma once

#include <QIODevice>
#include <QString>
#include <string>

class OutputFile : public QIODevice {
public:
    explicit OutputFile(const QString& path);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the target as described above. On failure returns false and sets
    // `reason` to one line without the file's name.
    bool Open(QString& reason);
    // True once a write has failed; the data since is dropped.
    bool Failed() const { return error_ != 0; }
    // Writes out what is buffered, syncs, checks the size and closes; then
    // puts the temporary file in the target's place. On failure returns false
    // with the reason, and the target is as it was (a device or a pipe keeps
    // what had reached it).
    bool Commit(QString& reason);
    // Gives up: closes and removes the temporary file; the target is as it was.
    void Discard();

    bool isSequential() const override { return true; }

    // Checks, without writing anything, that `path` could be written as
    // above: the reason on failure, as Open gives it.
    static bool Probe(const QString& path, QString& reason);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    void WriteOut();
    void Close();

    std::string path_;    // as given
    std::string target_;  // the file that ends up holding the data
    std::string temp_;    // the temporary file beside it; empty when in place
    int fd_ = -1;
    int error_ = 0;
    long long written_ = 0;
    std::string buffer_;
};

// The system's words for an error number, as one line.
QString SystemReason(int error);
