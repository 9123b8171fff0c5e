// quintaro-solve's pictures and its reasons for no tiling, through the real
// program. The pictures' content is checked in the picture tests; here the
// command line: which files come out, and what goes wrong how.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "solve_runner.h"

using namespace solve_runner;

namespace {

int Lines(const std::string& text) {
    int n = 0;
    for (const char c : text) n += c == '\n';
    return n;
}

// ---------------------------------------------------------------- reasons

struct ReasonCase {
    const char* name;
    const char* board;  // a board file, or "" for a catalogue board
    const char* catalogue;
    const char* line;  // the summary's line, or "" for none
};

class Reasons : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(Reasons, SummaryLine) {
    const ReasonCase& c = GetParam();
    std::string args = std::string("'") + c.catalogue + "'";
    if (*c.board) {
        Write(Dir() + "/board.txt", c.board);
        args = "--board-file '" + Dir() + "/board.txt'";
    }
    const Outcome r = Solve(args);
    EXPECT_EQ(r.status, 0) << r.err;
    if (*c.line) {
        EXPECT_NE(r.out.find("Solutions:  0\n" + std::string(c.line) + "\n"), std::string::npos) << r.out;
    } else {
        EXPECT_EQ(r.out.find("No tiling:"), std::string::npos) << r.out;
    }
    // A script asking only for the count gets only the count.
    EXPECT_EQ(Lines(Solve("--quiet " + args).out), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, Reasons,
    ::testing::Values(
        ReasonCase{"Squares61", "..........\n..........\n..........\n..........\n..........\n..........\n.\n", "",
                   "No tiling:  the board has more than 60 squares (61), and the twelve pieces cover 60"},
        ReasonCase{"Squares59", "X.........\n..........\n..........\n..........\n..........\n..........\n", "",
                   "No tiling:  the board has 59 squares, not a multiple of five"},
        ReasonCase{"PocketOfThree", "...X......\nXXXX......\n..........\n..........\n..........\n..........\n", "",
                   "No tiling:  a region of 3 squares at row 1, column 1 is cut off from the rest, and 3 is not a "
                   "multiple of five"},
        ReasonCase{"Rhomb", "", "Rhomb", "No tiling:  the search found no tiling"},
        ReasonCase{"Tiled", "", "3x20 rectangle", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- --picture

#ifdef QUINTARO_PICTURES

struct PictureCase {
    const char* name;
    const char* board;  // arguments naming the board
    const char* extra;  // further options
    const char* file;   // under the test folder
    int solutions;
};

class Pictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, WritesTheSheet) {
    const PictureCase& c = GetParam();
    Write(Dir() + "/drawn.txt", "..........\n..........\n..........\n..........\n..........\n..........\n");
    const std::string path = Dir() + "/" + c.file;
    std::remove(path.c_str());
    std::string board = c.board;
    if (const size_t at = board.find("$D"); at != std::string::npos) board.replace(at, 2, Dir());
    const Outcome r = Solve(board + " " + c.extra + " --quiet --picture '" + path + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::to_string(c.solutions) + "\n");
    EXPECT_EQ(r.err, "");  // nothing from the painting underneath
    const std::string data = Read(path);
    ASSERT_FALSE(data.empty());
    const std::string ext = path.substr(path.rfind('.') + 1);
    if (ext == "png") {
        EXPECT_EQ(data.substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
    if (ext == "svg") {
        EXPECT_NE(data.find("<svg"), std::string::npos);
    }
    if (ext == "pdf") {
        EXPECT_EQ(data.substr(0, 5), "%PDF-");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, Pictures,
    ::testing::Values(PictureCase{"CatalogueSvg", "'5x12 rectangle'", "--limit 25", "a.svg", 25},
                      PictureCase{"CataloguePng", "4", "--limit 7 --picture-columns 3", "b.PNG", 7},
                      PictureCase{"DrawnPdf", "--board-file \"$D/drawn.txt\"", "--limit 100", "c.pdf", 100},
                      // No tiling: a sheet without pictures, still a sheet.
                      PictureCase{"NoneFound", "Rhomb", "", "d.png", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The sheet's pages follow the number of solutions: 2339 of the 6 x 10
// rectangle on A4, 8 pictures across and 6 rows a page, are 49 pages; 100 are
// 3 pages.
TEST(PicturePages, PdfHasAPageForEveryFortyEight) {
    if (std::system("command -v pdfinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdfinfo is not installed";
    for (const auto& [limit, pages] :
         std::vector<std::pair<std::string, std::string>>{{"", "49"}, {"--limit 100", "3"}}) {
        const std::string path = Dir() + "/pages.pdf";
        ASSERT_EQ(Solve("'6x10 rectangle' --quiet " + limit + " --picture '" + path + "'").status, 0);
        const Outcome info = Shell("pdfinfo '" + path + "' </dev/null");
        EXPECT_NE(info.out.find("Pages:           " + pages + "\n"), std::string::npos) << limit << info.out;
    }
}

// Every PDF page says above its pictures what the sheet shows and which
// page it is; a PNG of a few pictures is still at least 1600 pixels wide.
TEST(PictureHeadings, PdfPagesAndSmallPng) {
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    const std::string pdf = Dir() + "/headed.pdf";
    ASSERT_EQ(Solve("'5x12 rectangle' --quiet --limit 130 --picture '" + pdf + "'").status, 0);
    for (const char* page : {"1", "3"}) {
        const Outcome text = Shell(std::string("pdftotext -f ") + page + " -l " + page + " '" + pdf + "' - </dev/null");
        EXPECT_EQ(text.out.rfind(std::string("5x12 rectangle: 130 solutions, page ") + page + " of 3\n", 0), 0u)
            << text.out;
    }
    const std::string png = Dir() + "/few.png";
    ASSERT_EQ(Solve("4 --quiet --limit 2 --picture '" + png + "'").status, 0);
    const std::string data = Read(png);
    ASSERT_GT(data.size(), 24u);
    const auto byte = [&data](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(data[i])); };
    EXPECT_GE(byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19), 1600u);
}

// The drawing lives in a module beside the solver, loaded only for a
// picture: a solver copied away from it still searches, and says in one line
// why it draws nothing.
TEST(PictureModule, MissingModuleIsOneLine) {
    const std::string alone = Dir() + "/alone";
    mkdir(alone.c_str(), 0700);
    ASSERT_EQ(Shell(std::string("cp '") + QUINTARO_SOLVE + "' '" + alone + "/quintaro-solve'").status, 0);
    const std::string solver = "'" + alone + "/quintaro-solve' ";
    const Outcome found = Shell(solver + "3 --quiet </dev/null");
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, "1010\n");
    const Outcome r = Shell(solver + "3 --quiet --picture '" + alone + "/x.png' </dev/null");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("cannot load the drawing module"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(alone + "/x.png"));
}

#endif

struct BadPictureCase {
    const char* name;
    const char* args;
    const char* message;  // part of the one line on stderr
};

class BadPictures : public ::testing::TestWithParam<BadPictureCase> {};

// Every failure is one line and exit status 2, before any search output,
// and leaves no file behind.
TEST_P(BadPictures, OneLineAndStatusTwo) {
    const BadPictureCase& c = GetParam();
#ifndef QUINTARO_PICTURES
    // Mistakes in the options themselves are found the same way without Qt.
    const std::string name = c.name;
    if (name != "WithoutQt" && name != "ZeroColumns" && name != "NoValue") GTEST_SKIP() << "built without pictures";
#else
    if (std::string(c.name) == "WithoutQt") GTEST_SKIP() << "built with pictures";
#endif
    mkdir((Dir() + "/folder.png").c_str(), 0700);
    std::string args = c.args;
    for (size_t at; (at = args.find("$D")) != std::string::npos;) args.replace(at, 2, Dir());
    const Outcome r = Solve(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(Dir() + "/x.jpg"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadPictures,
    ::testing::Values(BadPictureCase{"BadExtension", "3 --picture '$D/x.jpg'", "must end in .svg, .png or .pdf"},
                      BadPictureCase{"NoExtension", "3 --picture '$D/sheet'", "must end in .svg, .png or .pdf"},
                      BadPictureCase{"MissingFolder", "3 --picture '$D/no/such/folder/x.png'", "cannot write"},
                      BadPictureCase{"Folder", "3 --picture '$D/folder.png'", "it is a folder"},
                      BadPictureCase{"ZeroColumns", "3 --picture '$D/x.png' --picture-columns 0", "--picture-columns"},
                      BadPictureCase{"NoValue", "3 --picture", "--picture needs a value"},
                      BadPictureCase{"WithoutQt", "3 --picture '$D/x.png'", "built without Qt"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
