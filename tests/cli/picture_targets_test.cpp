// What --picture does to the file it is pointed at, in every format: a new
// name or a regular file gets the sheet whole or not at all; a link keeps
// being a link; a device or a pipe is written in place and never becomes a
// regular file; a failure leaves the old file as it was and says so in one
// line with exit status 2. A signal while the sheet is drawn stops it the
// same way.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../file_checks.h"
#include "solve_runner.h"

using namespace file_checks;
using namespace solve_runner;

namespace {

#ifdef QUINTARO_PICTURES

const char* const Formats[] = {"png", "svg", "pdf"};

// The start of a whole file of the format.
bool LooksWhole(const std::string& data, const std::string& format) {
    if (format == "png")
        return data.size() > 8 && data.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && data.find("IEND") == data.size() - 8;
    if (format == "svg") return data.find("<svg") != std::string::npos && data.rfind("</svg>\n") == data.size() - 7;
    return data.compare(0, 5, "%PDF-") == 0 && data.find("%%EOF") != std::string::npos;
}


// A fresh folder of its own for each case.
std::string CaseFolder(const std::string& name) {
    const std::string folder = Dir() + "/" + name;
    Shell("rm -rf '" + folder + "'");
    mkdir(folder.c_str(), 0755);
    return folder;
}

const std::string Old = "the old file\n";

enum class Target {
    NewFile,
    Existing,
    LinkToFile,
    DanglingLink,
    NullDevice,
    FullDevice,
    BlockDevice,
    LongName,
    PipeWithReader,
    PipeWithoutReader,
    PipeReaderLeaves,
    BeingWritten,
    Folder,
    ReadOnlyFolder,
    FullFileSystem,
};

struct TargetCase {
    const char* name;
    Target target;
};

class PictureTargets : public ::testing::TestWithParam<std::tuple<TargetCase, const char*>> {};

TEST_P(PictureTargets, NeverDestroyed) {
    const TargetCase& c = std::get<0>(GetParam());
    const std::string format = std::get<1>(GetParam());
    const std::string folder = CaseFolder(std::string(c.name) + "_" + format);
    std::string path = folder + "/sheet." + format;
    std::string args = "--limit 5 --quiet 3 --picture '" + path + "'";
    std::string prefix, suffix;
    std::string expectedError;  // the one line on failure; empty: success
    std::string mounted;
    int holder = -1;

    switch (c.target) {
        case Target::NewFile:
            break;
        case Target::Existing:
            Write(path, Old);
            chmod(path.c_str(), 0640);
            break;
        case Target::LinkToFile:
            Write(folder + "/real." + format, Old);
            ASSERT_EQ(symlink(("real." + format).c_str(), path.c_str()), 0);
            break;
        case Target::DanglingLink:
            ASSERT_EQ(symlink("missing", path.c_str()), 0);
            expectedError = "it is a symbolic link to a file that does not exist";
            break;
        case Target::NullDevice:
        case Target::FullDevice:
            if (mknod(path.c_str(), S_IFCHR | 0666, c.target == Target::NullDevice ? makedev(1, 3) : makedev(1, 7)) !=
                0)
                GTEST_SKIP() << "mknod is not permitted here";
            if (c.target == Target::FullDevice) expectedError = "No space left on device";
            break;
        case Target::BlockDevice:
            // A number no driver has, should the refusal ever fail.
            if (mknod(path.c_str(), S_IFBLK | 0666, makedev(240, 77)) != 0)
                GTEST_SKIP() << "mknod is not permitted here";
            expectedError = "it is a block device";
            break;
        case Target::LongName:
            // The longest name the folder takes: the temporary one beside it
            // must still fit.
            path = folder + "/" + std::string(251, 'n') + "." + format;
            args = "--limit 5 --quiet 3 --picture '" + path + "'";
            Write(path, Old);
            break;
        case Target::PipeWithReader:
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            prefix = "cat '" + path + "' >'" + folder + "/read' & ";
            suffix = "; s=$?; wait; exit $s";
            break;
        case Target::PipeWithoutReader:
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            expectedError = "it is a pipe that no program reads from";
            break;
        case Target::PipeReaderLeaves:
            // The reader takes 100 bytes and goes while the sheet is written.
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            prefix = "head -c 100 '" + path + "' >/dev/null & ";
            suffix = "; s=$?; wait; exit $s";
            args = "--limit 400 --quiet 4 --picture '" + path + "'";
            expectedError = "Broken pipe";
            break;
        case Target::BeingWritten:
            // Another search's solutions file: it holds the file's lock.
            Write(path, Old);
            holder = open(path.c_str(), O_WRONLY);
            ASSERT_EQ(flock(holder, LOCK_EX), 0);
            expectedError = "another search is writing to it";
            break;
        case Target::Folder:
            mkdir(path.c_str(), 0755);
            expectedError = "it is a folder";
            break;
        case Target::ReadOnlyFolder: {
            Write(path, Old);
            chmod(folder.c_str(), 0555);
            // Root writes into any folder: the solver runs as nobody instead,
            // where that can be arranged.
            if (geteuid() == 0) {
                if (Shell("command -v setpriv").status != 0) GTEST_SKIP() << "root, and no setpriv to drop it";
                chmod(Dir().c_str(), 0755);
                prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
            }
            expectedError = "Permission denied";
            break;
        }
        case Target::FullFileSystem: {
            mounted = folder + "/small";
            mkdir(mounted.c_str(), 0755);
            if (mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=64k") != 0)
                GTEST_SKIP() << "cannot mount a small file system here";
            const std::string small = mounted + "/sheet." + format;
            // A good sheet first, then one larger than the space left.
            ASSERT_EQ(Solve("--limit 1 --quiet 3 --picture '" + small + "'").status, 0);
            args = "--limit 400 --quiet 3 --picture '" + small + "'";
            Shell("head -c 40000 /dev/zero >'" + mounted + "/filler'");
            expectedError = "No space left on device";
            break;
        }
    }
    const std::string written = c.target == Target::FullFileSystem ? mounted + "/sheet." + format : path;
    const std::string before = c.target == Target::FullFileSystem ? Read(written) : "";

    const Outcome r = Shell(prefix + "'" + QUINTARO_SOLVE + "' " + args + " </dev/null" + suffix);
    if (holder >= 0) close(holder);
    if (c.target == Target::ReadOnlyFolder) chmod(folder.c_str(), 0755);

    if (expectedError.empty()) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
    } else {
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "quintaro-solve: cannot write '" + written + "': " + expectedError + "\n");
        EXPECT_EQ(r.out, "");
    }
    switch (c.target) {
        case Target::NewFile:
            EXPECT_TRUE(LooksWhole(Read(path), format));
            break;
        case Target::Existing: {
            EXPECT_TRUE(LooksWhole(Read(path), format));
            struct stat st {};
            stat(path.c_str(), &st);
            EXPECT_EQ(st.st_mode & 0777, 0640u);
            break;
        }
        case Target::LinkToFile:
            EXPECT_EQ(Mode(path), static_cast<mode_t>(S_IFLNK));
            EXPECT_TRUE(LooksWhole(Read(folder + "/real." + format), format));
            break;
        case Target::DanglingLink:
            EXPECT_EQ(Mode(path), static_cast<mode_t>(S_IFLNK));
            EXPECT_FALSE(Exists(folder + "/missing"));
            break;
        case Target::NullDevice:
        case Target::FullDevice:
            EXPECT_EQ(Mode(path), static_cast<mode_t>(S_IFCHR));
            break;
        case Target::BlockDevice:
            EXPECT_EQ(Mode(path), static_cast<mode_t>(S_IFBLK));
            break;
        case Target::LongName:
            EXPECT_TRUE(LooksWhole(Read(path), format));
            break;
        case Target::PipeWithReader:
            EXPECT_EQ(Mode(path), static_cast<mode_t>(S_IFIFO));
            EXPECT_TRUE(LooksWhole(Read(folder + "/read"), format));
            break;
        case Target::PipeWithoutReader:
        case Target::PipeReaderLeaves:
            EXPECT_EQ(Mode(path), static_cast<mode_t>(S_IFIFO));
            break;
        case Target::BeingWritten:
            EXPECT_EQ(Read(path), Old);
            break;
        case Target::Folder:
            EXPECT_EQ(Mode(path), static_cast<mode_t>(S_IFDIR));
            break;
        case Target::ReadOnlyFolder:
            EXPECT_EQ(Read(path), Old);
            break;
        case Target::FullFileSystem:
            EXPECT_EQ(Read(written), before);
            EXPECT_TRUE(LooksWhole(before, format));
            EXPECT_EQ(Leftovers(mounted), std::vector<std::string>{});
            umount(mounted.c_str());
            break;
    }
    EXPECT_EQ(Leftovers(folder), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureTargets,
    ::testing::Combine(
        ::testing::Values(TargetCase{"NewFile", Target::NewFile}, TargetCase{"Existing", Target::Existing},
                          TargetCase{"LinkToFile", Target::LinkToFile},
                          TargetCase{"DanglingLink", Target::DanglingLink},
                          TargetCase{"NullDevice", Target::NullDevice}, TargetCase{"FullDevice", Target::FullDevice},
                          TargetCase{"BlockDevice", Target::BlockDevice}, TargetCase{"LongName", Target::LongName},
                          TargetCase{"PipeWithReader", Target::PipeWithReader},
                          TargetCase{"PipeWithoutReader", Target::PipeWithoutReader},
                          TargetCase{"PipeReaderLeaves", Target::PipeReaderLeaves},
                          TargetCase{"BeingWritten", Target::BeingWritten},
                          TargetCase{"Folder", Target::Folder}, TargetCase{"ReadOnlyFolder", Target::ReadOnlyFolder},
                          TargetCase{"FullFileSystem", Target::FullFileSystem}),
        ::testing::ValuesIn(Formats)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param); });

// The sheet and the solutions file of one run are two files, however they
// are named: the one would replace the other.
TEST(PictureTargetsOfOneRun, AreDistinctFiles) {
    const std::string folder = CaseFolder("same");
    Write(folder + "/real.svg", Old);
    ASSERT_EQ(symlink("real.svg", (folder + "/link.svg").c_str()), 0);
    const std::pair<std::string, std::string> names[] = {
        {folder + "/new.svg", folder + "/./new.svg"},
        {folder + "/real.svg", folder + "/link.svg"},
    };
    for (const auto& [out, picture] : names) {
        SCOPED_TRACE(out + " " + picture);
        const Outcome r = Solve("--limit 2 3 --out '" + out + "' --picture '" + picture + "'");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "quintaro-solve: --out and --picture name the same file '" + picture + "': give each its own\n");
    }
    EXPECT_EQ(Read(folder + "/real.svg"), Old);
    EXPECT_FALSE(Exists(folder + "/new.svg"));
    // Nor is either the board file the board is read from.
    const std::string board = folder + "/board.txt";
    Write(board, "X.X\n...\nX.X\n");
    for (const std::string option : {"--out", "--picture"}) {
        SCOPED_TRACE(option);
        const std::string name = option == "--out" ? board : folder + "/board.svg";
        if (option == "--picture") {
            ASSERT_EQ(symlink("board.txt", name.c_str()), 0);
        }
        const Outcome r = Solve("--board-file '" + board + "' " + option + " '" + name + "'");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "quintaro-solve: " + option + " names the board file '" + name + "': give another file\n");
        EXPECT_EQ(Read(board), "X.X\n...\nX.X\n");
    }
}

// SIGTERM while the sheet of 9356 pictures is drawn: the drawing stops, the
// old file stays, the summary says so and the status is 128 + 15.
TEST(PictureSignal, StopsTheSheetAndKeepsTheOldFile) {
    const std::string folder = CaseFolder("signal");
    const std::string path = folder + "/t.pdf";
    Write(path, Old);
    const std::string out = folder + "/out", err = folder + "/err";
    const pid_t child = fork();
    if (child == 0) {
        freopen("/dev/null", "r", stdin);
        freopen(out.c_str(), "w", stdout);
        freopen(err.c_str(), "w", stderr);
        execl(QUINTARO_SOLVE, "quintaro-solve", "--all-orientations", "--picture", path.c_str(), "4",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The temporary file beside the sheet is made before the search, to find
    // a target that cannot be written at once; its first bytes show the
    // drawing has begun. (A signal during the search would end the search
    // instead, and the sheet of what it found be written.)
    auto drawing = [&] {
        for (const std::string& name : Leftovers(folder)) {
            struct stat st {};
            if (stat((folder + "/" + name).c_str(), &st) == 0 && st.st_size > 0) return true;
        }
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!drawing() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    kill(child, SIGTERM);
    int raw = 0;
    waitpid(child, &raw, 0);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 128 + SIGTERM);
    EXPECT_EQ(Read(path), Old);
    EXPECT_EQ(Leftovers(folder), std::vector<std::string>{});
    EXPECT_NE(Read(out).find("Sheet:      not written, interrupted by SIGTERM\n"), std::string::npos) << Read(out);
    EXPECT_EQ(Read(err), "quintaro-solve: the sheet was interrupted by SIGTERM: '" + path + "' is as it was\n");
}

// A sheet that does not fit in the memory the program may take is a
// failure in one line, never an abort: here 9356 pictures as one PNG of
// about 200 MB under a limit of 400 MB of address space, which Qt's own
// libraries take a good part of.
TEST(PictureMemory, RunningOutIsOneLine) {
    const std::string path = CaseFolder("memory") + "/big.png";
    const Outcome r = Shell(std::string("ulimit -v 400000; '") + QUINTARO_SOLVE + "' --quiet --all-orientations " +
                            "--picture '" + path + "' 4 </dev/null");
    ASSERT_TRUE(r.status == 0 || r.status == 2) << r.status << " " << r.err;
    if (r.status == 2) {
        EXPECT_EQ(r.err, "quintaro-solve: cannot write '" + path + "': Cannot allocate memory\n");
        EXPECT_FALSE(Exists(path));
    }
}

#endif

}  // namespace
