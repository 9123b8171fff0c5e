// Every writer of the program against every kind of name it may be pointed
// at, and writes that fail or fall short part of the way. What must hold: a
// file is never lost or cut mid-block, a device or a pipe never becomes a
// regular file, a link never leads to a new file, nothing hangs, and every
// failure is one reason, never a signal that ends the program.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../file_checks.h"
#include "safefile.h"
#include "solutionfile.h"

using namespace file_checks;

namespace {


void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }


std::string CaseFolder(const std::string& name) {
    const std::string folder = ::testing::TempDir() + "/quintaro_files_" + std::to_string(getpid()) + "_" + name;
    std::system(("rm -rf '" + folder + "'").c_str());
    mkdir(folder.c_str(), 0755);
    return folder;
}

// A solutions file's blocks, as a search writes them.
std::string Block(int n) { return "Solution " + std::to_string(n) + ":\r\nbbb\r\n---\r\n"; }

// The writers: a board file or a position (written whole), a picture or a
// sheet (streamed, then put in place) and the solutions file (in place, as
// the search goes, in whole blocks). Each writes `blocks` blocks, or returns
// the reason it failed.
enum class Writer { Whole, Streamed, Solutions };

struct Written {
    bool ok;
    std::string reason;
};

Written WriteWith(Writer w, const std::string& path, int blocks) {
    std::string reason;
    switch (w) {
        case Writer::Whole: {
            std::string text;
            for (int n = 1; n <= blocks; ++n) text += Block(n);
            const bool ok = WriteWholeFile(path, text, reason);
            return {ok, reason};
        }
        case Writer::Streamed: {
            ReplacingFile file(path);
            if (!file.Open(reason)) return {false, reason};
            for (int n = 1; n <= blocks; ++n) file.Write(Block(n));
            const bool ok = file.Commit(reason);
            return {ok, reason};
        }
        case Writer::Solutions: {
            TextFile file;
            if (!file.Rewrite(path, reason)) return {false, reason};
            try {
                for (int n = 1; n <= blocks; ++n) file.WriteBlock(Block(n));
                file.Close();
            } catch (const InOutError& e) {
                try {
                    file.Close();
                } catch (const InOutError&) {
                }
                return {false, e.Reason()};
            }
            return {true, ""};
        }
    }
    return {false, "?"};
}

const char* WriterName(Writer w) {
    return w == Writer::Whole ? "Whole" : w == Writer::Streamed ? "Streamed" : "Solutions";
}

enum class Target {
    NewFile,
    Existing,
    LinkToFile,
    DanglingLink,
    NullDevice,
    FullDevice,
    BlockDevice,
    PipeWithReader,
    PipeWithoutReader,
    Folder,
    BeingWritten,
    FullFileSystem,
};

struct TargetCase {
    const char* name;
    Target target;
    mode_t after;  // what the name stands for afterwards: never another kind
};

const std::string Old = "the old file\n";

class FileTargets : public ::testing::TestWithParam<std::tuple<TargetCase, Writer>> {};

TEST_P(FileTargets, NothingIsLost) {
    const TargetCase& c = std::get<0>(GetParam());
    const Writer writer = std::get<1>(GetParam());
    const std::string folder = CaseFolder(std::string(c.name) + "_" + WriterName(writer));
    std::string path = folder + "/target.txt";
    int blocks = 3;
    std::string expectedError;
    std::string mounted;
    std::thread reader;
    std::string readBack;
    int holder = -1;

    switch (c.target) {
        case Target::NewFile:
            break;
        case Target::Existing:
        case Target::BeingWritten:
            Write(path, Old);
            chmod(path.c_str(), 0640);
            if (c.target == Target::BeingWritten) {
                // Another search holds the file's lock as it writes.
                holder = open(path.c_str(), O_WRONLY);
                ASSERT_EQ(flock(holder, LOCK_EX), 0);
                expectedError = InUseReason;
            }
            break;
        case Target::LinkToFile:
            Write(folder + "/real.txt", Old);
            ASSERT_EQ(symlink("real.txt", path.c_str()), 0);
            break;
        case Target::DanglingLink:
            ASSERT_EQ(symlink("missing.txt", path.c_str()), 0);
            expectedError = "it is a symbolic link to a file that does not exist";
            break;
        case Target::NullDevice:
        case Target::FullDevice:
            if (mknod(path.c_str(), S_IFCHR | 0666, c.target == Target::NullDevice ? makedev(1, 3) : makedev(1, 7)) !=
                0)
                GTEST_SKIP() << "mknod is not permitted here";
            if (c.target == Target::FullDevice) expectedError = ErrorText(ENOSPC);
            break;
        case Target::BlockDevice:
            if (mknod(path.c_str(), S_IFBLK | 0666, makedev(240, 77)) != 0)
                GTEST_SKIP() << "mknod is not permitted here";
            expectedError = "it is a block device";
            break;
        case Target::PipeWithReader: {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            // Opened for reading here, at once, so the writer finds a reader;
            // read until the writer closes (before any writer came, poll
            // waits rather than telling of an end).
            const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(fd, 0);
            reader = std::thread([fd, &readBack] {
                char buffer[4096];
                for (;;) {
                    pollfd in{fd, POLLIN, 0};
                    poll(&in, 1, 10000);
                    const ssize_t n = read(fd, buffer, sizeof buffer);
                    if (n > 0)
                        readBack.append(buffer, static_cast<size_t>(n));
                    else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                        break;
                }
                close(fd);
            });
            break;
        }
        case Target::PipeWithoutReader:
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            expectedError = PipeWithoutReaderReason;
            break;
        case Target::Folder:
            mkdir(path.c_str(), 0755);
            expectedError = "it is a folder";
            break;
        case Target::FullFileSystem:
            mounted = folder + "/small";
            mkdir(mounted.c_str(), 0755);
            if (mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=64k") != 0)
                GTEST_SKIP() << "cannot mount a small file system here";
            path = mounted + "/target.txt";
            Write(path, Old);
            // Blocks of 24 bytes: 8,000 of them do not fit in 64 KB.
            blocks = 8000;
            expectedError = ErrorText(ENOSPC);
            break;
    }

    const Written w = WriteWith(writer, path, blocks);
    if (holder >= 0) close(holder);
    if (reader.joinable()) reader.join();

    std::string expectedText;
    for (int n = 1; n <= blocks; ++n) expectedText += Block(n);
    if (expectedError.empty()) {
        EXPECT_TRUE(w.ok) << w.reason;
    } else {
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.reason, expectedError);
    }
    EXPECT_EQ(Mode(path), c.after);
    switch (c.target) {
        case Target::NewFile:
            EXPECT_EQ(Read(path), expectedText);
            break;
        case Target::Existing: {
            EXPECT_EQ(Read(path), expectedText);
            struct stat st {};
            stat(path.c_str(), &st);
            EXPECT_EQ(st.st_mode & 0777, 0640u);
            break;
        }
        case Target::BeingWritten:
            EXPECT_EQ(Read(path), Old);
            break;
        case Target::LinkToFile:
            EXPECT_EQ(Read(folder + "/real.txt"), expectedText);
            break;
        case Target::DanglingLink:
            EXPECT_EQ(Mode(folder + "/missing.txt"), 0u) << "the link's target was made";
            break;
        case Target::PipeWithReader:
            EXPECT_EQ(readBack, expectedText);
            break;
        case Target::NullDevice:
        case Target::FullDevice:
        case Target::BlockDevice:
        case Target::PipeWithoutReader:
        case Target::Folder:
            break;
        case Target::FullFileSystem: {
            const std::string text = Read(path);
            if (writer == Writer::Solutions) {
                // Written in place as the search goes: what fitted stays, and
                // the file ends after its last whole block.
                ASSERT_GE(text.size(), Block(1).size());
                EXPECT_EQ(text, expectedText.substr(0, text.size()));
                EXPECT_EQ(text.compare(text.size() - 5, 5, "---\r\n"), 0) << text.substr(text.size() - 40);
            } else {
                EXPECT_EQ(text, Old);
            }
            EXPECT_EQ(Leftovers(mounted), std::vector<std::string>{});
            umount(mounted.c_str());
            break;
        }
    }
    EXPECT_EQ(Leftovers(folder), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileTargets,
    ::testing::Combine(::testing::Values(TargetCase{"NewFile", Target::NewFile, S_IFREG},
                                         TargetCase{"Existing", Target::Existing, S_IFREG},
                                         TargetCase{"LinkToFile", Target::LinkToFile, S_IFLNK},
                                         TargetCase{"DanglingLink", Target::DanglingLink, S_IFLNK},
                                         TargetCase{"NullDevice", Target::NullDevice, S_IFCHR},
                                         TargetCase{"FullDevice", Target::FullDevice, S_IFCHR},
                                         TargetCase{"BlockDevice", Target::BlockDevice, S_IFBLK},
                                         TargetCase{"PipeWithReader", Target::PipeWithReader, S_IFIFO},
                                         TargetCase{"PipeWithoutReader", Target::PipeWithoutReader, S_IFIFO},
                                         TargetCase{"Folder", Target::Folder, S_IFDIR},
                                         TargetCase{"BeingWritten", Target::BeingWritten, S_IFREG},
                                         TargetCase{"FullFileSystem", Target::FullFileSystem, S_IFREG}),
                       ::testing::Values(Writer::Whole, Writer::Streamed, Writer::Solutions)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + WriterName(std::get<1>(info.param));
    });

// Writes that fall short or fail part of the way, injected under every
// writer: short writes are written on, and a failure leaves the old file (or,
// for the solutions file, whole blocks only).
struct Fault {
    static inline size_t budget = 0;  // bytes the "disk" takes before it fails
    static inline int error = 0;      // the failure then
    static inline size_t chunk = 0;   // the most one write takes

    static ssize_t Write(int fd, const void* data, size_t size) {
        if (budget == 0 && error != 0) {
            errno = error;
            return -1;
        }
        size_t n = std::min(size, chunk);
        if (error != 0) n = std::min(n, budget);
        const ssize_t wrote = ::write(fd, data, n);
        if (wrote > 0 && error != 0) budget -= static_cast<size_t>(wrote);
        return wrote;
    }
};

class InjectedWrites : public ::testing::TestWithParam<Writer> {
protected:
    void SetUp() override { old_ = SetWriteFunctionForTests(&Fault::Write); }
    void TearDown() override { SetWriteFunctionForTests(old_); }
    WriteFunction old_ = nullptr;
};

TEST_P(InjectedWrites, ShortWritesAreWrittenOn) {
    const std::string path = CaseFolder(std::string("short_") + WriterName(GetParam())) + "/t.txt";
    Fault::chunk = 7;
    Fault::error = 0;
    const Written w = WriteWith(GetParam(), path, 500);
    ASSERT_TRUE(w.ok) << w.reason;
    std::string expected;
    for (int n = 1; n <= 500; ++n) expected += Block(n);
    EXPECT_EQ(Read(path), expected);
}

TEST_P(InjectedWrites, AFailurePartWayKeepsWhatWasWhole) {
    for (const int error : {ENOSPC, EIO, EPIPE}) {
        SCOPED_TRACE(ErrorText(error));
        const std::string folder = CaseFolder(std::string("fail_") + WriterName(GetParam()));
        const std::string path = folder + "/t.txt";
        Write(path, Old);
        // The disk takes some blocks and a half, in pieces.
        Fault::chunk = 1000;
        Fault::error = error;
        Fault::budget = 7 * Block(1).size() + 5;
        // Large enough to be written out before the end.
        const Written w = WriteWith(GetParam(), path, 6000);
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.reason, ErrorText(error));
        const std::string text = Read(path);
        if (GetParam() == Writer::Solutions) {
            std::string whole;
            for (int n = 1; n <= 7; ++n) whole += Block(n);
            EXPECT_EQ(text, whole);
        } else {
            EXPECT_EQ(text, Old);
        }
        EXPECT_EQ(Leftovers(folder), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, InjectedWrites, ::testing::Values(Writer::Whole, Writer::Streamed, Writer::Solutions),
                         [](const auto& info) { return std::string(WriterName(info.param)); });

// A reader that goes after part of a large write: the kernel takes part of
// the write, raises SIGPIPE and returns the count, and the next write fails.
// The signal, left at its default here, would end this test program.
TEST(PipeSignal, AReaderThatGoesIsAFailureNotADeath) {
    ASSERT_EQ(signal(SIGPIPE, SIG_DFL), SIG_DFL);
    for (int round = 0; round < 3; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::thread reader([&] {
            // Gone while the writer waits for room in the pipe.
            usleep(20000);
            char some[100];
            (void)!read(fds[0], some, sizeof some);
            close(fds[0]);
        });
        const std::string data(1 << 20, 'x');
        size_t done = 0;
        const int error = WriteAll(fds[1], data.data(), data.size(), done);
        reader.join();
        close(fds[1]);
        EXPECT_EQ(error, EPIPE);
        EXPECT_LT(done, data.size());
        sigset_t pending;
        sigpending(&pending);
        EXPECT_FALSE(sigismember(&pending, SIGPIPE));
    }
}

// A temporary file left by a writer killed outright is removed by the next
// write of the same file; one that a live writer holds is not, nor anything
// else beside it.
TEST(Leftovers, OnlyThoseOfADeadWriterOfTheSameFileGo) {
    const std::string folder = CaseFolder("leftovers");
    const std::string path = folder + "/sheet.png";
    Write(folder + "/.sheet.png.123456.part", "dead");
    Write(folder + "/.sheet.png.77.part", "alive");
    Write(folder + "/.sheet.png.abc.part", "not ours");
    Write(folder + "/.other.png.5.part", "another file's");
    const int alive = open((folder + "/.sheet.png.77.part").c_str(), O_RDONLY);
    ASSERT_EQ(flock(alive, LOCK_EX), 0);
    std::string reason;
    ASSERT_TRUE(WriteWholeFile(path, "new", reason)) << reason;
    close(alive);
    std::vector<std::string> left = Leftovers(folder);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".other.png.5.part", ".sheet.png.77.part", ".sheet.png.abc.part"}));
    EXPECT_EQ(Read(path), "new");
}

// Opened for reading without waiting: a pipe nobody writes to, a device or a
// folder is refused at once, a regular file read.
TEST(Reading, OnlyRegularFilesAndNeverAWait) {
    const std::string folder = CaseFolder("reading");
    Write(folder + "/board.txt", "...\n");
    ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0600), 0);
    mkdir((folder + "/folder").c_str(), 0755);
    symlink("pipe", (folder + "/link-to-pipe").c_str());
    const struct {
        std::string path;
        std::string reason;  // empty: read
    } cases[] = {
        {folder + "/board.txt", ""},
        {folder + "/pipe", "it is not a regular file"},
        {folder + "/link-to-pipe", "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {folder + "/folder", "it is a folder"},
        {folder + "/missing", ErrorText(ENOENT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        const int fd = OpenForReading(c.path, reason);
        if (c.reason.empty()) {
            ASSERT_GE(fd, 0) << reason;
            char text[8] = {};
            EXPECT_EQ(read(fd, text, sizeof text), 4);
            EXPECT_EQ(std::string(text), "...\n");
            close(fd);
        } else {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(reason, c.reason);
        }
    }
}

TEST(SameTarget, NamesOfOneFileAreOneFile) {
    const std::string folder = CaseFolder("same");
    Write(folder + "/a.txt", "a");
    symlink("a.txt", (folder + "/link.txt").c_str());
    EXPECT_TRUE(SameTarget(folder + "/a.txt", folder + "/link.txt"));
    EXPECT_TRUE(SameTarget(folder + "/a.txt", folder + "/./a.txt"));
    EXPECT_TRUE(SameTarget(folder + "/new.svg", folder + "/../" + folder.substr(folder.rfind('/') + 1) + "/new.svg"));
    EXPECT_FALSE(SameTarget(folder + "/a.txt", folder + "/new.svg"));
    EXPECT_FALSE(SameTarget(folder + "/new.txt", folder + "/new.svg"));
}

}  // namespace
