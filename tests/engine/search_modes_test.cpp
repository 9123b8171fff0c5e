// The pruned search against the plain one: what the user gets must not
// change, only how long it takes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "boards.h"

namespace {

// Writes every solution to a real solutions file, as the window does.
class FileHost : public SolveHost {
public:
    explicit FileHost(const std::string& path) {
        std::string reason;
        EXPECT_TRUE(file_.Rewrite(path, reason)) << reason;
    }
    void SolutionFound() override {
        ++SolutionCount;
        WriteSolutionBlock(file_, SolutionCount);
    }
    void CloseSolutionFile() override { file_.Close(); }

private:
    TextFile file_;
};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    std::string file;
    int solutions;
    int64_t placements;
};

Outcome SolveToFile(SearchMode mode) {
    const std::string path = ::testing::TempDir() + "/quintaro_modes_" + std::to_string(getpid()) + ".txt";
    AnalyseSymmetry();
    {
        FileHost host(path);
        Solve(host, mode);
    }
    Outcome run{Read(path), SolutionCount, PlacementCount};
    std::remove(path.c_str());
    return run;
}

void SetRectangle(int width, int height) {
    for (int32_t& v : BoardCells) v = -1;
    BoardWidth = width;
    BoardHeight = height;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) BoardCells[r * RowStride + c + 1] = 0;
}

class SearchModes : public ::testing::Test {
protected:
    void SetUp() override { InitPieces(); }
};

// The catalogue boards whose plain search takes well under a second. The
// placement counts are those of the plain first-free-square search; the
// exact mode must take the very same steps.
TEST_F(SearchModes, PrunedWritesTheSameSolutionsFileAsThePlainSearch) {
    struct Case {
        const char* board;
        int solutions;
        int64_t exactPlacements;
    };
    const Case cases[] = {
        {"3x20 rectangle", 2, 28786},
        {"4x15 rectangle", 368, 691834},
        {"5x12 rectangle", 1010, 3070757},
        {"6x10 rectangle", 2339, 9359343},
        {"8x8 hole in middle", 65, 2287789},
        {"7x9 with 3 holes", 352, 1542463},
        {"Large hook", 15, 155924},
        {"Holy cross", 14, 419448},
        {"Rhomb", 0, 3382416},
        {"Rhomp missing corner", 8, 7297146},
        {"short mill", 92, 3390514},
        {"Sloping thing", 4, 1500717},
        {"Sloping rectangle", 0, 238918},
        {"Halter", 38, 250605},
        {"Staircase", 154, 8063115},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        ASSERT_GE(LoadCatalogue(c.board), 0);
        const Outcome exact = SolveToFile(SearchMode::ExactSteps);
        EXPECT_EQ(exact.solutions, c.solutions);
        EXPECT_EQ(exact.placements, c.exactPlacements);
        const Outcome pruned = SolveToFile(SearchMode::Pruned);
        EXPECT_EQ(pruned.solutions, c.solutions);
        EXPECT_TRUE(pruned.file == exact.file) << "the solutions files differ";
        EXPECT_LE(pruned.placements, exact.placements);
        for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1);
    }
}

// Drawn wide, the rectangles are the slow case of a search that always fills
// the first free square in reading order.
TEST_F(SearchModes, WideRectanglesHaveTheTilingsOfTheTallOnes) {
    struct Case {
        int width, height, solutions;
    };
    const Case cases[] = {{10, 6, 2339}, {12, 5, 1010}, {15, 4, 368}, {20, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        SetRectangle(c.width, c.height);
        EXPECT_EQ(SolveCount(), c.solutions);
        for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1);
    }
}

// Boards that no set of the pieces can cover end with "Ready" without a
// single placement, where the plain search would run to exhaustion.
TEST_F(SearchModes, HopelessBoardsEndAtOnce) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> rows;
        int piece10;  // OrientationCount[10]; -1: as the analysis sets it
    };
    const Case cases[] = {
        {"61 squares", {"...........", "...........", "...........", "...........", "...........", "......"}, -1},
        {"59 squares", {"...........", "...........", "...........", "...........", "...........", "...."}, -1},
        {"60 squares, piece 10 never allowed",
         {"............", "............", "............", "............", "............"}, 0},
        {"60 squares in pockets of 7 and 53",
         {"....X.......", "...X........", "XXX.........", "............", "............", "....."}, -1},
        {"400 squares", {"....................", "....................", "....................",
                         "....................", "....................", "....................",
                         "....................", "....................", "....................",
                         "....................", "....................", "....................",
                         "....................", "....................", "....................",
                         "....................", "....................", "....................",
                         "....................", "...................."}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetBoard(c.rows);
        AnalyseSymmetry();
        if (c.piece10 >= 0) OrientationCount[10] = c.piece10;
        RecordingHost host;
        host.recordPaint = true;
        host.cursor = 7;
        Solve(host);
        EXPECT_EQ(SolutionCount, 0);
        EXPECT_EQ(PlacementCount, 0);
        EXPECT_TRUE(StopRequested);
        EXPECT_EQ(host.calls, (std::vector<std::string>{"cursor -11", "searching", "cursor 7", "message Ready", "idle",
                                                        "close"}));
        for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1);
    }
}

}  // namespace
