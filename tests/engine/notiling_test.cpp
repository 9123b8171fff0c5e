// Why a board has no tiling, and the solutions kept for looking at again.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "boards.h"
#include "notiling.h"
#include "solutionlist.h"

namespace {

struct ObstacleCase {
    const char* what;
    std::vector<const char*> rows;
    const char* obstacle;  // "" when nothing rules the board out
};

void SetRows(const std::vector<const char*>& rows) { SetBoard(rows); }

class Obstacles : public EngineWithView, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(Obstacles, NamesTheFirstReason) {
    SetRows(GetParam().rows);
    EXPECT_EQ(BoardTilingObstacle(), GetParam().obstacle);
}

const char* const Rect6x10 = "......";

INSTANTIATE_TEST_SUITE_P(
    Boards, Obstacles,
    ::testing::Values(
        ObstacleCase{"61 squares",
                     {"..........", "..........", "..........", "..........", "..........", "..........", "."},
                     "the board has more than 60 squares (61), and the twelve pieces cover 60"},
        // A multiple of five is no help beyond 60.
        ObstacleCase{"65 squares",
                     {".............", ".............", ".............", ".............", "............."},
                     "the board has more than 60 squares (65), and the twelve pieces cover 60"},
        ObstacleCase{"59 squares",
                     {"X.........", "..........", "..........", "..........", "..........", ".........."},
                     "the board has 59 squares, not a multiple of five"},
        ObstacleCase{"a pocket of three in the corner",
                     {"...X......", "XXXX......", "..........", "..........", "..........", ".........."},
                     "a region of 3 squares at row 1, column 1 is cut off from the rest, and 3 is not a "
                     "multiple of five"},
        // The large region (53) cannot be covered either; the pocket of two
        // is what is cut off, named by its own first square.
        ObstacleCase{"a pocket of two at the bottom right",
                     {"X.........", "..........", "..........", "........XX", "........X.", "........X."},
                     "a region of 2 squares at row 5, column 10 is cut off from the rest, and 2 is not a "
                     "multiple of five"},
        // One square: singular, as a region and as a board.
        ObstacleCase{"a single square cut off",
                     {"X.X.......", "XX........", "..........", "..........", "..........", "...."},
                     "a region of 1 square at row 1, column 2 is cut off from the rest, and 1 is not a multiple of "
                     "five"},
        ObstacleCase{"a board of one square", {"."}, "the board has 1 square, not a multiple of five"},
        ObstacleCase{"a board of two squares", {".."}, "the board has 2 squares, not a multiple of five"},
        // Regions touching only at a corner are apart: 5 and 5.
        ObstacleCase{"two regions of five meeting at a corner", {".....X", "X.....", "XXXXXX"}, ""},
        ObstacleCase{
            "6 x 10",
            {Rect6x10, Rect6x10, Rect6x10, Rect6x10, Rect6x10, Rect6x10, Rect6x10, Rect6x10, Rect6x10, Rect6x10},
            ""}),
    [](const ::testing::TestParamInfo<ObstacleCase>& info) {
        std::string name;
        for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

class NoTiling : public EngineWithView {};

// The catalogue's "Rhomb" passes every check and still has no tiling.
TEST_F(NoTiling, RhombHasNoneBySearch) {
    ASSERT_GE(LoadCatalogue("Rhomb"), 0);
    EXPECT_EQ(BoardTilingObstacle(), "");
    EXPECT_EQ(NoTilingReason(), "the search found no tiling");
    EXPECT_EQ(SolveCount(), 0);
}

// A board that the checks rule out is indeed not covered by the search.
TEST_F(NoTiling, ObstacleAgreesWithTheSearch) {
    SetRows({"...X......", "XXXX......", "..........", "..........", "..........", ".........."});
    EXPECT_NE(NoTilingReason().find("not a multiple of five"), std::string::npos);
    EXPECT_EQ(SolveCount(true, SearchMode::ExactSteps), 0);
}

// Keeps each tiling as the grid held it and gives it back in the grid's
// layout, blocked squares and all, on a board with holes.
TEST_F(NoTiling, SolutionListGivesBackEveryTiling) {
    ASSERT_GE(LoadCatalogue("8x8 hole in middle"), 0);
    AnalyseSymmetry();
    SolutionList list;
    list.Reset();
    std::vector<std::vector<int32_t>> seen;
    class Keeping : public RecordingHost {
    public:
        SolutionList* list;
        std::vector<std::vector<int32_t>>* seen;
        void ReportTiling() override {
            RecordingHost::ReportTiling();
            list->Add();
            seen->emplace_back(BoardCells, BoardCells + GridCells);
        }
    } host;
    host.list = &list;
    host.seen = &seen;
    Solve(host);
    ASSERT_EQ(list.Count(), 65);
    ASSERT_EQ(list.Count(), static_cast<int32_t>(seen.size()));
    EXPECT_EQ(list.Width(), 8);
    EXPECT_EQ(list.Height(), 8);
    std::vector<int32_t> cells(GridCells, 7);
    for (int n : {1, 2, 33, 65}) {
        list.CopyTo(n, cells.data());
        // Everything off the board is blocked, as in the grid.
        for (int i = 0; i < GridCells; ++i)
            ASSERT_EQ(cells[i], seen[n - 1][i] < 0 ? -1 : seen[n - 1][i]) << n << " " << i;
    }
    // Solution 0 is the empty board.
    list.CopyTo(0, cells.data());
    EXPECT_EQ(std::count(cells.begin(), cells.end(), 0), 60);
    list.Reset();
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
