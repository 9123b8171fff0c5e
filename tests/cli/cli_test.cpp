// Runs the real quintaro-solve and checks what a user sees.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

std::string Dir() {
    static const std::string dir = [] {
        std::string d = ::testing::TempDir() + "/quintaro_cli_" + std::to_string(getpid());
        mkdir(d.c_str(), 0700);
        return d;
    }();
    return dir;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

Outcome Solve(const std::string& args) {
    const std::string out = Dir() + "/stdout", err = Dir() + "/stderr";
    const std::string cmd = std::string("'") + QUINTARO_SOLVE + "' " + args + " >" + out + " 2>" + err + " </dev/null";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(out), Read(err)};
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
        {"--frobnicate 1", "unknown option '--frobnicate'"},
        {"", "give one board"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = Solve(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("quintaro-solve: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
