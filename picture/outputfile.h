// A picture or a sheet written so that a failure never destroys a file: a
// Qt device over ReplacingFile (safefile.h), which says how each kind of name
// is written and what is refused.
//
// The device records the first failed write instead of passing it on to the
// code that draws into it: a library told of a failure reports it in its own
// words (or not at all); the file reports it once, in the system's.
#pragma once

#include <QIODevice>
#include <QString>

#include "safefile.h"

class OutputFile : public QIODevice {
public:
    explicit OutputFile(const QString& path);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the target. On failure returns false and sets `reason` to one
    // line without the file's name.
    bool Open(QString& reason);
    // True once a write has failed; the data since is dropped.
    bool Failed() const { return file_.Failed(); }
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
    ReplacingFile file_;
};

// The system's words for an error number, as one line.
QString SystemReason(int error);
