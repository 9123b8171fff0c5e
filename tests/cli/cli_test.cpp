// Runs the real quintaro-solve and checks what a user sees.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "solve_runner.h"

using namespace solve_runner;

namespace {

// How many blocks `text` holds if it is blocks 1, 2, 3 ... of a board `w` x
// `h`, each complete; -1 if it is not.
int CountBlocks(const std::string& text, int w, int h) {
    const size_t rows = static_cast<size_t>(h) * (w + 2);
    int number = 0;
    size_t at = 0;
    while (at < text.size()) {
        const std::string header = "Solution " + std::to_string(++number) + ":\r\n";
        if (text.compare(at, header.size(), header) != 0) return -1;
        at += header.size();
        for (size_t r = 0; r < rows; r += w + 2)
            if (text.size() < at + r + w + 2 || text.compare(at + r + w, 2, "\r\n") != 0) return -1;
        at += rows;
        if (text.compare(at, 5, "---\r\n") != 0) return -1;
        at += 5;
    }
    return number;
}

TEST(Cli, ListsTheCatalogue) {
    const Outcome r = Solve("--list");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(" 0  20x20 rectangle        20 x 20  400 free"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("12  Sloping haert           9 x 9    60 free"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("18  Staircase"), std::string::npos);
}

TEST(Cli, SolvesByIndexOrNameAndReportsTheClass) {
    const Outcome byIndex = Solve("1");
    EXPECT_EQ(byIndex.status, 0);
    EXPECT_NE(byIndex.out.find("Symmetry:   Horizontally en vertically symm. (e.g. rectangle)"), std::string::npos);
    EXPECT_NE(byIndex.out.find("Solutions:  2\n"), std::string::npos) << byIndex.out;
    EXPECT_NE(byIndex.out.find("Placements: "), std::string::npos);
    EXPECT_NE(byIndex.out.find("Time: "), std::string::npos);

    EXPECT_EQ(Solve("--quiet '3x20 rectangle'").out, "2\n");
    EXPECT_EQ(Solve("--quiet --all-orientations 1").out, "8\n");
    EXPECT_EQ(Solve("--quiet --limit 5 4").out, "5\n");

    // the plain steps stay available, with their own placement count
    const Outcome exact = Solve("--exact-steps 4");
    EXPECT_NE(exact.out.find("Solutions:  2339\n"), std::string::npos) << exact.out;
    EXPECT_NE(exact.out.find("Placements: 9359343\n"), std::string::npos) << exact.out;

    // the summary names the plan the board was searched by
    const Outcome split = Solve("--jobs 2 4");
    EXPECT_NE(split.out.find("Search:     by the X, 2 threads, sorted\n"), std::string::npos) << split.out;
    EXPECT_NE(Solve("--jobs 1 0").out.find("Search:     none (the board cannot be covered)\n"), std::string::npos);
}

// One square is said in the singular, and more in the plural: in the board's
// line of the summary and in the reason for no tiling.
TEST(Cli, CountsOfSquaresInSingularAndPlural) {
    const struct {
        const char* board;
        const char* line;
        const char* reason;
    } cases[] = {
        {".", "(1 x 1, 1 free square)", "No tiling:  the board has 1 square, not a multiple of five"},
        {"..", "(2 x 1, 2 free squares)", "No tiling:  the board has 2 squares, not a multiple of five"},
        {"X.X\\nXX.\\n........", "(8 x 3, 10 free squares)",
         "No tiling:  a region of 1 square at row 1, column 2 is cut off from the rest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        const Outcome r = Shell(std::string("printf '") + c.board + "\\n' | '" + QUINTARO_SOLVE + "' --board-file -");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
    }
}

TEST(Cli, WritesTheSolutionsFileAndReadsBoardFiles) {
    const std::string board = Dir() + "/plus.txt", out = Dir() + "/plus-out.txt";
    Write(board, "XXXXXX\nXX.XXX\nX...\n  .\n");
    const Outcome r = Solve("--board-file '" + board + "' --out '" + out + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Solutions:  1"), std::string::npos);
    EXPECT_EQ(Read(out), "Solution 1:\r\n f \r\nfff\r\n f \r\n---\r\n");

    const std::string first = Dir() + "/first.txt";
    EXPECT_EQ(Solve("--quiet --limit 1 --out '" + first + "' '6x10 rectangle'").status, 0);
    EXPECT_EQ(Read(first),
              "Solution 1:\r\nbbbccg\r\njblcgg\r\njblccg\r\njllemg\r\njleemm\r\njeehmm\r\nkhhhii\r\nkhfiid\r\n"
              "kfffid\r\nkkfddd\r\n---\r\n");
}

// A board file with pieces in place lists every completion, the whole board
// in each block, in the same order in any number of threads; with all twelve
// in place the one solution is the board itself; the reasons for none are
// those of the free squares.
TEST(Cli, PiecesInPlaceListEveryCompletion) {
    const std::string t = Dir() + "/t.txt", full = Dir() + "/full.txt", cut = Dir() + "/cut.txt";
    Write(t, "bbb...\n.b....\n.b....\n......\n......\n......\n......\n......\n......\n......\n");
    const std::string one = Dir() + "/t1.txt", two = Dir() + "/t2.txt";
    const Outcome r = Solve("--jobs 1 --out '" + one + "' --board-file '" + t + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("(6 x 10, 55 free squares, 1 piece in place)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Symmetry:   Pieces in place: every completion listed\n"), std::string::npos) << r.out;
    // the T in a corner: one in four of the 9356 tilings of 6 x 10 that hold
    // a T there, however it is turned
    EXPECT_NE(r.out.find("Solutions:  501\n"), std::string::npos) << r.out;
    EXPECT_EQ(Solve("--jobs 2 --quiet --out '" + two + "' --board-file '" + t + "'").out, "501\n");
    EXPECT_TRUE(Read(one) == Read(two)) << "the solutions files differ";
    EXPECT_EQ(CountBlocks(Read(one), 6, 10), 501);
    EXPECT_EQ(Read(one).find("Solution 1:\r\nbbb"), 0u);

    const std::string block =
        "Solution 1:\r\nbbbccg\r\njblcgg\r\njblccg\r\njllemg\r\njleemm\r\njeehmm\r\nkhhhii\r\nkhfiid\r\n"
        "kfffid\r\nkkfddd\r\n---\r\n";
    Write(full, block.substr(13, block.size() - 13 - 5));
    const Outcome whole = Solve("--out - --board-file '" + full + "'");
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_TRUE(whole.out == block) << whole.out;
    EXPECT_NE(whole.err.find("0 free squares, 12 pieces in place"), std::string::npos) << whole.err;

    Write(cut, "c.c..\nccc..\n.....\n");
    const Outcome none = Solve("--board-file '" + cut + "'");
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_NE(none.out.find("No tiling:  a region of 1 square at row 1, column 2 is cut off"), std::string::npos)
        << none.out;
}

// Split over threads, the search writes the file of one thread byte for
// byte, a limited search its beginning, and the plain steps keep their
// count.
TEST(Cli, JobsWriteTheFileOfOneThread) {
    const std::string wide = Dir() + "/wide.txt";
    Write(wide, "............\n............\n............\n............\n............\n");
    for (const std::string& board : {std::string("'6x10 rectangle'"), "--board-file '" + wide + "'"}) {
        SCOPED_TRACE(board);
        const std::string one = Dir() + "/one.txt", two = Dir() + "/two.txt", some = Dir() + "/some.txt";
        EXPECT_EQ(Solve("--quiet --jobs 1 --out '" + one + "' " + board).status, 0);
        const Outcome r = Solve("--quiet --jobs 2 --out '" + two + "' " + board);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out, "0\n");
        const std::string all = Read(one);
        EXPECT_FALSE(all.empty());
        EXPECT_TRUE(Read(two) == all) << "the solutions files differ";
        EXPECT_EQ(Solve("--quiet --jobs 2 --limit 25 --out '" + some + "' " + board).out, "25\n");
        const std::string prefix = Read(some);
        const size_t end = all.find("Solution 26:");
        ASSERT_NE(end, std::string::npos);
        EXPECT_TRUE(prefix == all.substr(0, end)) << "not the first 25 solutions";
    }
    const Outcome exact = Solve("--exact-steps --jobs 2 4");
    EXPECT_NE(exact.out.find("Solutions:  2339\n"), std::string::npos) << exact.out;
    EXPECT_NE(exact.out.find("Placements: 9359343\n"), std::string::npos) << exact.out;
}

TEST(Cli, BadInputGetsOneLineAndStatus2) {
    const std::string bad = Dir() + "/bad.txt", big = Dir() + "/big.txt";
    Write(bad, "...\n.o.\n");
    Write(big, std::string(30, '.') + "\n");
    const std::string notItsPiece = Dir() + "/not-its-piece.txt", twice = Dir() + "/twice.txt",
                      upper = Dir() + "/upper.txt";
    Write(notItsPiece, ".....\nbbbb.\n.b...\n");
    Write(twice, "ccc..\nc.c..\n.....\nccc..\nc.c..\n");
    Write(upper, "..D..\n");
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {"'no such board'", "unknown board 'no such board'"},
        {"19", "unknown board '19'"},
        {"--board-file " + Dir() + "/missing.txt", "cannot read board file '" + Dir() + "/missing.txt': No such file"},
        {"--board-file " + Dir(), "cannot read board file"},
        {"--board-file " + bad, "line 2, column 2: unexpected character 'o'"},
        {"--board-file " + big, "board is wider than 29 columns"},
        {"--board-file " + notItsPiece,
         "row 2, column 1: the 5 squares of 'b' are not piece 'b' (the T) in any of its orientations"},
        {"--board-file " + twice, "row 1, column 1: 'c' is used for two pieces, here and at row 4, column 1"},
        {"--board-file " + upper, "line 1, column 3: unexpected character 'D' (pieces in place are the lower-case"},
        {"--out /nonexistent-folder/x.txt 1", "cannot create '/nonexistent-folder/x.txt': No such file or directory"},
        {"--out /dev/full 4", "No space left on device"},
        {"--limit 0 1", "--limit needs a whole number"},
        {"--jobs 0 1", "--jobs needs a whole number from 1 to 256"},
        {"--jobs two 1", "--jobs needs a whole number from 1 to 256"},
        {"1 --jobs", "--jobs needs a value"},
        {"--frobnicate 1", "unknown option '--frobnicate' (quintaro-solve --help lists the options)"},
        {"1 --out", "--out needs a value (quintaro-solve --help lists the options)"},
        {"--board-file", "--board-file needs a value (quintaro-solve --help"},
        {"", "give one board"},
        {"-- --quiet", "unknown board '--quiet'"},
        {"1 2", "more than one board given"},
        {"--jobs ' 2' 1", "--jobs needs a whole number from 1 to 256"},
        {"--jobs +2 1", "--jobs needs a whole number from 1 to 256"},
        {"--limit ' 5' 1", "--limit needs a whole number"},
        {"--board-file ''", "--board-file '': the file name is empty"},
        {"--picture '' 1", "--picture '': the file name is empty"},
        {"--out '' 1", "--out '': the file name is empty"},
        {"--board-file " + Dir() + "/fifo", "it is a pipe; give a file, or '-' to read standard input"},
        {"00019", "unknown board '00019'"},
    };
    mkfifo((Dir() + "/fifo").c_str(), 0600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = Solve(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("quintaro-solve: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

TEST(Cli, FollowsTheUsualConventions) {
    const Outcome version = Solve("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("quintaro-solve 1.", 0), 0u) << version.out;

    // "--" ends the options: a negative number after it is a board, not an option
    EXPECT_EQ(Solve("--quiet -- 1").out, "2\n");
    EXPECT_NE(Solve("-- -5").err.find("unknown board '-5'"), std::string::npos);

    // the solutions on standard output, exactly the file's bytes; the summary
    // goes to standard error out of their way
    const std::string file = Dir() + "/to-file.txt";
    ASSERT_EQ(Solve("--out '" + file + "' 1").status, 0);
    const Outcome piped = Solve("--out - 1");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, Read(file));
    EXPECT_EQ(CountBlocks(piped.out, 3, 20), 2);
    EXPECT_NE(piped.err.find("Solutions:  2\n"), std::string::npos) << piped.err;
    const Outcome quiet = Solve("--quiet --out - 1");
    EXPECT_EQ(quiet.out, Read(file));
    EXPECT_EQ(quiet.err, "2\n");
}

// Standard output that cannot be written fails the program, in one line:
// every kind of output, to a full device or a closed descriptor.
TEST(Cli, StandardOutputErrorsAreFailures) {
    for (const std::string args : {"--quiet 4", "--list", "--help", "--version", "4"})
        for (const std::string to : {">/dev/full", ">&-"}) {
            SCOPED_TRACE(args + " " + to);
            const Outcome r = Shell(std::string("'") + QUINTARO_SOLVE + "' " + args + " </dev/null " + to);
            EXPECT_EQ(r.status, 2);
            const std::string reason = to == ">&-" ? "Bad file descriptor" : "No space left on device";
            EXPECT_EQ(r.err, "quintaro-solve: cannot write to standard output: " + reason + "\n");
        }
}

// A board on standard input that has not come after a second is said to be
// waited for, and then read as usual.
TEST(Cli, SaysItWaitsForStandardInput) {
    const Outcome r =
        Shell("(sleep 1.5; printf '.....\\n') | '" + std::string(QUINTARO_SOLVE) + "' --quiet --board-file -");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    EXPECT_EQ(r.err, "quintaro-solve: waiting for the board on standard input\n");
}

// One rule for catalogue indices, leading zeros or not; and a board the
// reasons rule out is answered at once in every mode, the 20 x 20 entry
// (400 squares) too.
TEST(Cli, IndicesAndQuickAnswers) {
    EXPECT_EQ(Solve("--quiet 007").out, Solve("--quiet 7").out);
    EXPECT_EQ(Solve("--quiet 0018").out, Solve("--quiet 18").out);
    for (const std::string mode : {"", "--exact-steps", "--exact-steps --jobs 1", "--all-orientations --exact-steps"}) {
        SCOPED_TRACE(mode);
        const auto started = std::chrono::steady_clock::now();
        const Outcome r = Solve(mode + " 0");
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("Solutions:  0\nNo tiling:  the board has more than 60 squares (400)"), std::string::npos)
            << r.out;
    }
}

/*
 * Board files as a hostile or careless source gives them: endless streams
 * through a pipe, odd but plain encodings, and things that are no board file.
 * Each gives its board or one line and status 2, at once: the endless ones are
 * given up at the first line that cannot be a board, long before a time-out
 * or much memory.
 */
TEST(Cli, HostileBoardFiles) {
    const std::string dir = Dir();
    Write(dir + "/bom.txt", "\xEF\xBB\xBF.....\r\n");
    Write(dir + "/tabs.txt", "\t.\t\n...\r\n\t.\t\t\n");
    Write(dir + "/cr.txt", "x.x\r...\rx.x\r");
    Write(dir + "/empty.txt", "");
    Write(dir + "/only-x.txt", "XX\nX\n");
    struct Case {
        std::string what, command;  // `command` feeds quintaro-solve, written as S
        int status;
        std::string message;  // in standard error, or in the summary when status is 0
    };
    const Case cases[] = {
        {"endless zeros", "cat /dev/zero | S --board-file -", 2,
         "quintaro-solve: standard input: line 1, column 1: unexpected character byte 0x00"},
        // Named, a device is no board file: it is not read at all.
        {"endless zeros, named", "S --board-file /dev/zero", 2,
         "cannot read board file '/dev/zero': it is not a regular file"},
        {"endless line", "yes . | tr -d '\\n' | S --board-file -", 2,
         "standard input: line 1: board is wider than 29 columns"},
        {"endless line of blanks", "yes ' ' | tr -d '\\n' | S --board-file -", 2,
         "standard input: line 1: more than 256 characters, too long for a board"},
        {"endless lines", "yes ..... | S --board-file -", 2, "standard input: line 30: board is taller than 29 rows"},
        {"endless empty lines", "yes '' | S --board-file -", 2,
         "standard input: line 94: more than 93 lines, too many for a board"},
        {"byte order mark", "S --board-file " + dir + "/bom.txt", 0, "(5 x 1, 5 free squares)"},
        {"tabs", "S --board-file " + dir + "/tabs.txt", 0, "(3 x 3, 5 free squares)"},
        {"CR alone", "S --board-file " + dir + "/cr.txt", 0, "(3 x 3, 5 free squares)"},
        {"empty file", "S --board-file " + dir + "/empty.txt", 2,
         "quintaro-solve: " + dir + "/empty.txt: the board has no squares"},
        {"no square", "S --board-file " + dir + "/only-x.txt", 2, "only-x.txt: the board has no squares"},
        {"empty input", "S --board-file - </dev/null", 2, "standard input: the board has no squares"},
        {"folder", "S --board-file " + dir, 2, "cannot read board file '" + dir + "': it is a folder"},
        {"missing file", "S --board-file " + dir + "/missing.txt", 2,
         "cannot read board file '" + dir + "/missing.txt': No such file or directory"},
        {"standard input", "printf 'X.X\\n...\\nX.X\\n' | S --board-file -", 0,
         "Board:      standard input (3 x 3, 5 free squares)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string command = c.command;
        // A reader that never gives up is ended by the time-out, with its own status.
        command.replace(command.find('S'), 1, std::string("timeout 20 '") + QUINTARO_SOLVE + "'");
        const Outcome r = Shell(command);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status == 0) {
            EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("Solutions:  1\n"), std::string::npos) << r.out;
        } else {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        }
    }
    // None of them held more than a little memory, although the endless ones
    // sent gigabytes a second (the largest child so far; the sanitizer build
    // runs larger, hence the ample bound).
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 256 * 1024) << "kilobytes";
}

// ------------------------------------------------------------ running searches

// A quintaro-solve started in the background, its output caught in files.
struct Running {
    pid_t pid = -1;
    std::string out, err;
};

// Its standard output goes to `output` instead of a file where one is given.
Running Start(const std::vector<std::string>& args, const std::string& name, int output = -1) {
    Running r;
    r.out = Dir() + "/" + name + ".out";
    r.err = Dir() + "/" + name + ".err";
    std::vector<std::string> all{QUINTARO_SOLVE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    if (output >= 0)
        posix_spawn_file_actions_adddup2(&files, output, 1);
    else
        posix_spawn_file_actions_addopen(&files, 1, r.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, r.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&r.pid, argv[0], &files, nullptr, argv.data(), environ) != 0) r.pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return r;
}

// True once the process catches SIGINT and, where `file` is given, has that
// file open: its search is about to start or running (it catches signals from
// its start, before it opens any file). False if it ended first.
bool WaitUntilSearching(pid_t pid, const std::string& file = "") {
    char wanted[PATH_MAX] = {};
    if (!file.empty() && realpath(file.c_str(), wanted) == nullptr) wanted[0] = '\0';
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    auto hasFile = [&] {
        if (file.empty()) return true;
        if (!wanted[0] && realpath(file.c_str(), wanted) == nullptr) return false;
        DIR* d = opendir(folder.c_str());
        if (!d) return false;
        bool found = false;
        while (const dirent* e = readdir(d)) {
            char target[PATH_MAX] = {};
            const ssize_t n = readlink((folder + "/" + e->d_name).c_str(), target, sizeof target - 1);
            if (n > 0 && std::string(target, static_cast<size_t>(n)) == wanted) found = true;
        }
        closedir(d);
        return found;
    };
    for (int tries = 0; tries < 2000; ++tries) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1 &&
                hasFile())
                return true;
        usleep(5000);
    }
    return false;
}

// The exit status, or -1 for a process ended by a signal it did not handle.
int Wait(pid_t pid) {
    int raw = 0;
    if (waitpid(pid, &raw, 0) != pid) return -2;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The solutions files of uninterrupted searches, made once.
const std::string& LoneRun(const std::vector<std::string>& args, const std::string& name) {
    static std::map<std::string, std::string> made;
    auto it = made.find(name);
    if (it != made.end()) return it->second;
    const std::string file = Dir() + "/" + name + "-lone.txt";
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--quiet", "--out", file});
    const Running r = Start(all, name + "-lone");
    EXPECT_EQ(Wait(r.pid), 0) << Read(r.err);
    return made[name] = Read(file);
}

// 17360 tilings of 8 x 8, found as they come: every step of the plain search,
// which takes over a second (pruned, it would find the classes first and
// be done in a fifth of one)
const std::vector<std::string> Square8 = {"--exact-steps", "--all-orientations", "6"};
std::vector<std::string> Wide() {  // 9356 tilings of 10 x 6
    const std::string board = Dir() + "/wide.txt";
    std::string text;
    for (int r = 0; r < 6; ++r) text += "..........\n";
    Write(board, text);
    return {"--all-orientations", "--board-file", board};
}

/*
 * SIGINT, SIGTERM or SIGHUP in the middle of a search: it stops as Stop does,
 * the file holds complete blocks 1..N, each the block N of the uninterrupted
 * search (so the file is a prefix of that one), the summary says the search
 * was interrupted, and the exit status is 128 plus the signal.
 */
TEST(Cli, SignalsStopTheSearchWithEveryCompleteBlock) {
    struct Case {
        const char* what;
        std::vector<std::string> board;
        int w, h, signal;
        const char* name;
        int delayMs;  // after the search has begun; well within its length
    };
    const Case cases[] = {
        {"8 x 8, SIGINT", Square8, 8, 8, SIGINT, "SIGINT", 300},
        {"8 x 8, SIGTERM", Square8, 8, 8, SIGTERM, "SIGTERM", 300},
        {"8 x 8, SIGHUP", Square8, 8, 8, SIGHUP, "SIGHUP", 300},
        // The wide board's tilings are put in order before they are written:
        // stopped early, the file may well be empty, which is a prefix too.
        // Its whole search takes about 30 ms on two cores, so the signal
        // comes at once (the wait for the search's start polls every 5 ms).
        {"10 x 6, SIGINT", Wide(), 10, 6, SIGINT, "SIGINT", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string& lone = LoneRun(c.board, std::to_string(c.w) + "x" + std::to_string(c.h));
        const std::string file = Dir() + "/interrupted.txt";
        std::vector<std::string> args = c.board;
        args.insert(args.end(), {"--out", file});
        const Running r = Start(args, "interrupted");
        ASSERT_GT(r.pid, 0);
        ASSERT_TRUE(WaitUntilSearching(r.pid, file));
        usleep(c.delayMs * 1000);
        kill(r.pid, c.signal);
        EXPECT_EQ(Wait(r.pid), 128 + c.signal) << Read(r.err);
        const std::string text = Read(file);
        const int blocks = CountBlocks(text, c.w, c.h);
        EXPECT_GE(blocks, 0);
        EXPECT_LT(text.size(), lone.size());
        EXPECT_EQ(text, lone.substr(0, text.size())) << blocks << " blocks";
        const std::string summary = Read(r.out);
        EXPECT_NE(summary.find("Solutions:  " + std::to_string(blocks) + " so far, interrupted by " + c.name),
                  std::string::npos)
            << summary;
    }
}

// Standard output a pipe whose reader has gone before anything was written
// (a `| head` that has read all it wants): a failed write like any other, one
// line and status 2, in every mode; never a silent death by SIGPIPE.
TEST(Cli, AReaderThatHasGoneIsOneLine) {
    for (const std::string args :
         {"--help", "--list", "3", "--quiet 3", "--count 4", "--first 3", "--out - --quiet 3", "--out - 4"}) {
        SCOPED_TRACE(args);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        close(fds[0]);
        std::vector<std::string> words;
        std::istringstream split(args);
        for (std::string w; split >> w;) words.push_back(w);
        const Running r = Start(words, "gone", fds[1]);
        close(fds[1]);
        ASSERT_GT(r.pid, 0);
        EXPECT_EQ(Wait(r.pid), 2);
        const std::string err = r.err;
        EXPECT_EQ(Read(err), "quintaro-solve: cannot write to standard output: Broken pipe\n");
    }
}

// /dev/stdout names what standard output is, a pipe too, which has no name
// of its own to resolve: written in place.
TEST(Cli, OutToDevStdoutOnAPipe) {
    const Outcome r = Shell(std::string("'") + QUINTARO_SOLVE + "' --out /dev/stdout --quiet 1 </dev/null | cat");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Solution 1:\r\n", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
}

// A disk that fills up under --out: one line, status 2, and the file ends
// after the last whole block, the start of the file of a search alone.
TEST(Cli, AFullDiskLeavesWholeBlocks) {
    const std::string small = Dir() + "/small";
    mkdir(small.c_str(), 0755);
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a small file system";
    const std::string file = small + "/sol.txt";
    const Outcome r = Solve("--jobs 1 --out '" + file + "' 3");
    const std::string text = Read(file);
    umount(small.c_str());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quintaro-solve: Cannot close \"" + file + "\": No space left on device\n");
    const Outcome whole = Solve("--jobs 1 --out - --quiet 3");
    ASSERT_GT(text.size(), 1000u);
    EXPECT_LT(text.size(), whole.out.size());
    EXPECT_EQ(text, whole.out.substr(0, text.size()));
    EXPECT_EQ(text.substr(text.size() - 5), "---\r\n");
}

// A signal in the first milliseconds, before or after the solutions file is
// opened: the program either dies of it before it has touched the file (the
// system's loader has not yet run main), or stops the search with its
// summary; it never dies leaving the file opened and cut.
TEST(Cli, EarlySignalsNeverLeaveACutFile) {
    const std::string file = Dir() + "/early.txt";
    // The signals are spread over the time the program takes to start and
    // end when it does nothing (a few milliseconds here, many more under the
    // sanitizers), so that some come before main and some after.
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(Start({"--version"}, "early").pid), 0);
    const auto startup =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before).count();
    int stopped = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        Write(file, "Solution 1:\r\nold\r\n---\r\n");
        const Running r = Start({"--out", file, "--all-orientations", "4"}, "early");
        ASSERT_GT(r.pid, 0);
        usleep(static_cast<useconds_t>(startup * (round % 10) / 6));
        kill(r.pid, SIGTERM);
        const int status = Wait(r.pid);
        if (status == -1) {
            EXPECT_EQ(Read(file), "Solution 1:\r\nold\r\n---\r\n");
            continue;
        }
        ++stopped;
        EXPECT_TRUE(status == 128 + SIGTERM || status == 0) << status << " " << Read(r.err);
        const std::string text = Read(file);
        EXPECT_GE(CountBlocks(text, 6, 10), 0);
        if (status == 128 + SIGTERM) {
            EXPECT_NE(Read(r.out).find("interrupted by SIGTERM"), std::string::npos);
        }
    }
    EXPECT_GT(stopped, 0);
}

// A second search naming the file the first is writing is refused with one
// line and status 2, before it has touched the file: the first one's file is
// byte for byte that of a search alone.
TEST(Cli, SecondSearchOnTheSameFileIsRefused) {
    const std::string& lone = LoneRun(Square8, "8x8");
    const std::string file = Dir() + "/shared.txt";
    std::vector<std::string> args = Square8;
    args.insert(args.end(), {"--quiet", "--out", file});
    const Running first = Start(args, "first");
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(WaitUntilSearching(first.pid, file));
    for (const char* second : {"1", "--all-orientations 6"}) {
        const Outcome r = Solve(std::string("--out '") + file + "' " + second);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "quintaro-solve: cannot create '" + file + "': another search is writing to it\n");
    }
    EXPECT_EQ(Wait(first.pid), 0) << Read(first.err);
    EXPECT_TRUE(Read(file) == lone);
    // Once the first has ended, the file is free again.
    EXPECT_EQ(Solve(std::string("--quiet --out '") + file + "' 1").status, 0);
}

}  // namespace

namespace {

// The rows of every block of a solutions file, each block's as one string.
std::vector<std::string> BlockRows(const std::string& file) {
    std::vector<std::string> rows;
    size_t at = 0;
    while ((at = file.find(":\r\n", at)) != std::string::npos) {
        const size_t end = file.find("---\r\n", at);
        rows.push_back(file.substr(at + 3, end - at - 3));
        at = end;
    }
    return rows;
}

// --count gives the number the full search lists, --first one of its tilings
// (to a file, or shown under the summary); both refuse what would change
// their way of searching, and stop on a signal.
TEST(Cli, CountAndFirst) {
    const std::string t = Dir() + "/count-t.txt";
    Write(t, "bbb...\n.b....\n.b....\n......\n......\n......\n......\n......\n......\n......\n");
    // wider than tall, with the I in place
    const std::string wide = Dir() + "/count-wide.txt";
    Write(wide, "..........\n..........\n..........\n..........\n..........\n.....jjjjj\n");
    struct Case {
        std::string board;
        const char* count;
    };
    const Case cases[] = {{"4", "2339"},
                          {"--all-orientations 4", "9356"},
                          {"'Rhomp missing corner'", "8"},
                          {"--board-file '" + t + "'", "501"},
                          {"--board-file '" + wide + "'", "618"},
                          {"--all-orientations 'Sloping haert'", "3610"},
                          {"0", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        const Outcome count = Solve("--count " + c.board);
        EXPECT_EQ(count.status, 0) << count.err;
        EXPECT_EQ(count.out, std::string(c.count) + "\n");
        EXPECT_EQ(Solve("--count --jobs 1 " + c.board).out, count.out);

        const std::string all = Dir() + "/count-all.txt", one = Dir() + "/count-one.txt";
        EXPECT_EQ(Solve("--quiet --out '" + all + "' " + c.board).out, count.out);
        const Outcome first = Solve("--first --out '" + one + "' " + c.board);
        EXPECT_EQ(first.status, 0) << first.err;
        const std::vector<std::string> listed = BlockRows(Read(all)), found = BlockRows(Read(one));
        if (listed.empty()) {
            EXPECT_TRUE(found.empty());
            EXPECT_NE(first.out.find("No tiling:"), std::string::npos) << first.out;
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(Read(one).rfind("Solution 1:\r\n", 0), 0u);
        // a tiling of the board, maybe a mirror image of one listed
        if (std::string(c.board).find("--all") != std::string::npos || c.board.find("board-file") != std::string::npos) {
            EXPECT_NE(std::find(listed.begin(), listed.end(), found[0]), listed.end());
        }
        const Outcome shown = Solve("--first " + c.board);
        EXPECT_NE(shown.out.find("Solutions:  1\nTiling:     "), std::string::npos) << shown.out;
    }

    const std::pair<std::string, std::string> refused[] = {
        {"--count --first 4", "--count and --first ask different questions: give one of them"},
        {"--count --out x.txt 4", "--count writes no solutions file: leave out --out"},
        {"--count --picture x.png 4", "--count draws no pictures: leave out --picture"},
        {"--count --limit 3 4", "--count cannot be used with --limit"},
        {"--first --limit 3 4", "--first cannot be used with --limit"},
        {"--first --exact-steps 4", "--first takes the quickest way, not --exact-steps"},
    };
    for (const auto& [args, message] : refused) {
        SCOPED_TRACE(args);
        const Outcome r = Solve(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "quintaro-solve: " + message + "\n");
    }

    // a drawn board of 60 squares whose count takes about half a second
    const std::string slow = Dir() + "/count-slow.txt";
    Write(slow, "X.......\nX.......\n........\n........\n........\n........\n........\nXX......\n");
    const Running r = Start({"--count", "--all-orientations", "--board-file", slow}, "count-interrupted");
    ASSERT_GT(r.pid, 0);
    ASSERT_TRUE(WaitUntilSearching(r.pid));
    usleep(30 * 1000);
    kill(r.pid, SIGINT);
    EXPECT_EQ(Wait(r.pid), 128 + SIGINT);
    const std::string out = Read(r.out);
    EXPECT_EQ(out.find_first_not_of("0123456789"), out.size() - 1) << out;
    EXPECT_EQ(Read(r.err), "quintaro-solve: interrupted by SIGINT\n");
}

}  // namespace
