// Runs the real quintaro-solve and checks what a user sees.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Split over threads, the search writes the file of one thread byte for
// byte, a limited search its beginning, and the plain steps keep their
// count.
TEST(Cli, JobsWriteTheFileOfOneThread) {
    const std::string wide = Dir() + "/wide.txt";
    Write(wide, "............\n............\n............\n............\n............\n");
    for (const std::string board : {std::string("'6x10 rectangle'"), "--board-file '" + wide + "'"}) {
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
    };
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
        {"endless zeros, named", "S --board-file /dev/zero", 2, "/dev/zero: line 1, column 1: unexpected character"},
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

Running Start(const std::vector<std::string>& args, const std::string& name) {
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
    posix_spawn_file_actions_addopen(&files, 1, r.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, r.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&r.pid, argv[0], &files, nullptr, argv.data(), environ) != 0) r.pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return r;
}

// True once the process catches SIGINT: it has opened its solutions file and
// its search is about to start or running. False if it ended first.
bool WaitUntilSearching(pid_t pid) {
    for (int tries = 0; tries < 2000; ++tries) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1)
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
        // Its whole search takes a quarter of a second on two cores.
        {"10 x 6, SIGINT", Wide(), 10, 6, SIGINT, "SIGINT", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string& lone = LoneRun(c.board, std::to_string(c.w) + "x" + std::to_string(c.h));
        const std::string file = Dir() + "/interrupted.txt";
        std::vector<std::string> args = c.board;
        args.insert(args.end(), {"--out", file});
        const Running r = Start(args, "interrupted");
        ASSERT_GT(r.pid, 0);
        ASSERT_TRUE(WaitUntilSearching(r.pid));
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
    ASSERT_TRUE(WaitUntilSearching(first.pid));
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
