// The solutions text file: one block per solution, a header line, one line
// per board row with a letter per piece, and "---"; every line ends in CR LF.
#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "safefile.h"

#include "stukjes.h"

// The character a cell is written as: a blank for a blocked square, "b".."m"
// for pieces 1..12 (piece 1 is "b", never "a"), "*" for anything else.
char CellChar(int32_t value);

// "Solution N", the label text; the file's header line adds ":".
std::string SolutionCaption(int32_t number);

// The characters of one board row, BoardWidth of them, blanks included.
std::string BoardRowText(int32_t row);

// A write or close that failed; what() says which file and why, Path() and
// Reason() the two on their own.
class InOutError : public std::runtime_error {
public:
    InOutError(const std::string& what, std::string path, std::string reason)
        : std::runtime_error(what), path_(std::move(path)), reason_(std::move(reason)) {}
    const std::string& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
};

// A buffered text file with the three points at which failures show: the
// opening reports them as a result, every line or block written and the close
// throw InOutError. Nothing is flushed per line.
//
// What is written goes out in whole units: a line, or a block of lines given
// at once. The buffer is written out only between units, each time in one
// write of the system (more only where a pipe takes part of it), so that a
// program killed at any moment leaves whole blocks in the file. A write that
// fails part of the way (a full disk) has the file cut back to the end of the
// last whole unit before the failure is reported.
//
// The file is written in place, not replaced, so that what was found is there
// as the search goes; its name is taken as every file of the program's is
// (safefile.h): a link to its file, a device or a pipe with a reader as it
// is, and a link to nothing, a pipe nobody reads, a folder, a socket or a disk
// refused.
class TextFile {
public:
    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();

    // Creates or truncates the file. On failure returns false and sets
    // `reason` to the system's explanation. A regular file is locked (an
    // advisory lock) until it is closed, and the lock is taken before the
    // file is truncated: a file another search is writing is left untouched,
    // and the reason is InUseReason. A device or a pipe is not locked.
    bool Rewrite(const std::string& path, std::string& reason);
    // Writes to standard output instead, through the same buffer; Close then
    // writes it out and leaves standard output open.
    void UseStandardOutput();
    // One line, without its line end: CR LF is added.
    void WriteLine(std::string_view line);
    // Lines with their line ends, kept together: never split by a write.
    void WriteBlock(std::string_view text);
    // Writes out what is buffered now; throws if that fails. Called between
    // solutions only, so what reaches the file is whole blocks.
    void Flush();
    // Flushes if the last flush (or the opening) is at least `interval` ago.
    void FlushEvery(std::chrono::milliseconds interval);
    // Writes out the buffer and closes; throws if that fails. The file counts
    // as closed afterwards either way.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    static constexpr const char* InUseReason = ::InUseReason;

private:
    // Makes room for `size` more bytes: writes out the buffer if they would
    // not fit.
    void Reserve(size_t size);
    // Writes out the whole buffer; false with errno set if that failed, and
    // then a file of its own is cut back to its last whole unit.
    bool WriteOut();
    void EndUnit() { ends_.push_back(buffer_.size()); }

    static constexpr size_t Capacity = 1 << 16;  // a full search writes thousands of small blocks

    int fd_ = -1;
    bool owned_ = true;
    std::string path_;
    bool regular_ = false;  // a regular file of its own, which can be cut back
    long long written_ = 0;  // what reached it, all of it whole units
    std::string buffer_;
    std::vector<size_t> ends_;  // where each unit in the buffer ends
    int error_ = 0;  // the first failure's errno, for the close to report
    std::chrono::steady_clock::time_point flushed_{};
};

// Hands the lines of solution `number`'s block for the board in the grid to
// `line`, without their line ends: the header, one per board row, "---".
template <class LineSink>
void ForEachSolutionLine(int32_t number, LineSink&& line) {
    line(SolutionCaption(number) + ":");
    for (int32_t r = 0; r < BoardHeight; ++r) line(BoardRowText(r));
    line(std::string("---"));
}

// Writes the block of solution `number` for the board in the grid.
void WriteSolutionBlock(TextFile& file, int32_t number);
