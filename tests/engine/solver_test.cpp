/*
 * Runs one set of rules against the search in both its modes, so pruning may save work but may not
 * change a count, a first tiling or the order of calls to the host. Tests that call Solve
 * themselves first put a board into the global grid, then run AnalyseSymmetry, then hand Solve a
 * host that records what it is told. The checks read that record together with globals the search
 * leaves behind, such as SolutionCount, PieceUsed and the grid, so they describe the latest search
 * only.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "boards.h"

namespace {

// Every observable rule of the search holds for both ways of walking it.
class Solver : public ::testing::TestWithParam<SearchMode> {
protected:
    // The grid, the counters and OrientationCount are globals that outlast a test, and two tests
    // set OrientationCount[10] to 0, so the pieces are set up anew before each one.
    void SetUp() override { InitPieces(); }
    SearchMode Mode() const { return GetParam(); }
};

// Expected counts for one board. A rectangle that is not square maps onto itself in four ways, so
// the reduced count is a quarter of the full one: 4 * 2339 = 9356 for 6x10.
struct CountCase {
    const char* board;
    int reduced;
    int all;  // all eight orientations of piece 10: every tiling
};

TEST_P(Solver, RectanglesHaveTheirKnownNumbersOfTilings) {
    const CountCase cases[] = {
        {"3x20 rectangle", 2, 8},
        {"4x15 rectangle", 368, 1472},
        {"5x12 rectangle", 1010, 4040},
        {"6x10 rectangle", 2339, 9356},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.board);
        LoadCatalogue(c.board);
        // The board is loaded once for both counts, the reduced one first.
        EXPECT_EQ(SolveCount(false, Mode()), c.reduced);
        EXPECT_EQ(SolveCount(true, Mode()), c.all);
        // an exhausted search leaves the bare board
        for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1);
    }
}

TEST_P(Solver, EveryCatalogueBoardSolvesToExhaustion) {
    // The catalogue counts from 1, and LastPuzzel is itself a valid index.
    for (int i = 1; i <= LastPuzzel; ++i) {
        SCOPED_TRACE(Puzzels[i].Name);
        LoadPuzzel(Puzzels[i]);
        const int n = SolveCount(false, Mode());
        std::printf("%-22s %6d solutions %10lld placements\n", Puzzels[i].Name.c_str(), n,
                    static_cast<long long>(PlacementCount));
        // The flag is also set when a search runs out, so it cannot tell that from a stop by the
        // host. The free squares can: 60 here, 5 after the stop in
        // StopInTheDialogLeavesElevenPieces.
        EXPECT_TRUE(StopRequested);
        EXPECT_EQ(CountFreeSquares(), 60);
    }
}

// Letters are piece numbers, b for 1 up to m for 12, and the hole of the 8x8 board shows as
// blanks. Pruning must leave the very first tiling the same.
TEST_P(Solver, FirstSolutionsMatchTheDocumentedBlocks) {
    const std::pair<const char*, const char*> cases[] = {
        {"6x10 rectangle",
         "Solution 1:\nbbbccg\njblcgg\njblccg\njllemg\njleemm\njeehmm\nkhhhii\nkhfiid\nkfffid\nkkfddd\n---\n"},
        {"8x8 hole in middle",
         "Solution 1:\nbbbccddd\nkbhhcdlj\nkbhccdlj\nkhh  llj\nkkf  lij\nmfffeiij\nmmfeegii\nmmeegggg\n---\n"},
    };
    for (const auto& [board, block] : cases) {
        LoadCatalogue(board);
        AnalyseSymmetry();
        RecordingHost host;
        host.stopAfter = 1;
        Solve(host, Mode());
        ASSERT_EQ(host.blocks.size(), 1u);
        EXPECT_EQ(host.blocks[0], block);
    }
}

TEST_P(Solver, SmallBoardsShowWhatCountsAsASolution) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> rows;
        int piece10;  // OrientationCount[10]; -1: as the analysis sets it
        int solutions;
    };
    // A solution is a board with no free square left, however few pieces that takes: none for the
    // full board, one for the X. Pieces cover five squares each, so 59 squares leave at least 4
    // open after eleven pieces, 61 leave one after all twelve, and 60 without piece 10 leave 5.
    const Case cases[] = {
        {"no free square", {"XX", "XX"}, -1, 1},
        {"the X pentomino alone", {"X.X", "...", "X.X"}, -1, 1},
        // tall boards keep these exhaustive searches short
        {"59 squares",
         {"X..", "...", "...", "...", "...", "...", "...", "...", "...", "...",
          "...", "...", "...", "...", "...", "...", "...", "...", "...", "..."},
         -1,
         0},
        {"61 squares",
         {"...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "...",
          "...", "...", "...", "...", "...", "...", "...", "...", "...", ".XX"},
         -1,
         0},
        {"60 squares without piece 10",
         {"...", "...", "...", "...", "...", "...", "...", "...", "...", "...",
          "...", "...", "...", "...", "...", "...", "...", "...", "...", "..."},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetBoard(c.rows);
        AnalyseSymmetry();
        // This has to follow AnalyseSymmetry, which sets the count for piece 10 itself.
        if (c.piece10 >= 0) OrientationCount[10] = c.piece10;
        RecordingHost host;
        Solve(host, Mode());
        EXPECT_EQ(SolutionCount, c.solutions);
        EXPECT_EQ(host.calls.back(), "close");
        for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1);
    }
}

TEST_P(Solver, PiecesWithoutOrientationsStayOff) {
    // 55 squares are tiled by the eleven other pieces when piece 10 is never tried.
    SetBoard({"...........", "...........", "...........", "...........", "..........."});
    AnalyseSymmetry();
    OrientationCount[10] = 0;
    RecordingHost host;
    host.stopAfter = 1;
    Solve(host, Mode());
    ASSERT_EQ(SolutionCount, 1);
    // Piece 10 is written as k. The heading "Solution 1:" has no k, so the whole block can be
    // searched.
    EXPECT_EQ(host.blocks[0].find('k'), std::string::npos);
}

TEST_P(Solver, XBoardIsSolvedByPiece5Alone) {
    SetBoard({"X.X", "...", "X.X"});
    AnalyseSymmetry();
    RecordingHost host;
    Solve(host, Mode());
    ASSERT_EQ(host.blocks.size(), 1u);
    EXPECT_EQ(host.blocks[0], "Solution 1:\n f \nfff\n f \n---\n");
    // Only placements that fit are counted: the five free squares admit piece 5 in one position
    // and no other piece.
    EXPECT_EQ(PlacementCount, 1);
}

TEST_P(Solver, FirstAnchorIsTheFirstFreeSquare) {
    LoadCatalogue("8x8 without corners");
    AnalyseSymmetry();
    RecordingHost host;
    host.stopAfter = 1;
    Solve(host, Mode());
    // Squares are numbered from 1 at the top left. That corner is blocked here, so the first piece
    // is anchored at square 2.
    EXPECT_EQ(AnchorStack[1], 2);
}

// The window relies on this exact order: the busy cursor and buttons first,
// and on the way out cursor, "Ready", buttons, then the file.
TEST_P(Solver, StartAndCleanUpHappenInOrder) {
    LoadCatalogue("3x20 rectangle");
    AnalyseSymmetry();
    RecordingHost host;
    // A value other than the default shows that the old cursor is put back, not merely reset.
    host.cursor = 5;
    Solve(host, Mode());
    // Two calls at the start and four at the end are checked, so six keep the two groups from
    // overlapping.
    ASSERT_GE(host.calls.size(), 6u);
    EXPECT_EQ(host.calls[0], "cursor -11");
    EXPECT_EQ(host.calls[1], "searching");
    const std::vector<std::string> tail(host.calls.end() - 4, host.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"cursor 5", "message Ready", "idle", "close"}));
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "solution"), 2);
}

TEST_P(Solver, StopInTheDialogLeavesElevenPieces) {
    LoadCatalogue("6x10 rectangle");
    AnalyseSymmetry();
    RecordingHost host;
    host.stopAfter = 3;
    Solve(host, Mode());
    EXPECT_EQ(SolutionCount, 3);
    EXPECT_TRUE(StopRequested);
    // The twelfth piece is taken out again before the stop takes hold: 60 - 11 * 5 = 5.
    EXPECT_EQ(CountFreeSquares(), 5);
    int pieces = 0;
    for (int p = 1; p <= 12; ++p) pieces += PieceUsed[p];
    EXPECT_EQ(pieces, 11);
}

// Only the first three pieces reach the live picture, each followed by one
// repaint, and events are let through only on removals that leave < 6 pieces.
TEST_P(Solver, LivePictureAndEventsFollowTheDepthRules) {
    // Counts the pieces standing at each callback, so a call at the wrong depth is caught when it
    // happens.
    struct DepthHost : RecordingHost {
        int badPaints = 0, badMessages = 0, paints = 0, messages = 0;
        void SquareChanged(int32_t) override {
            ++paints;
            int depth = 0;
            for (int p = 1; p <= 12; ++p) depth += PieceUsed[p];
            // painted while placing (depth < 3 before) or removing (depth < 3 after)
            if (depth > 3) ++badPaints;
        }
        void LetEventsThrough() override {
            ++messages;
            int depth = 0;
            for (int p = 1; p <= 12; ++p) depth += PieceUsed[p];
            if (depth >= 6) ++badMessages;
        }
    } host;
    LoadCatalogue("5x12 rectangle");
    AnalyseSymmetry();
    Solve(host, Mode());
    EXPECT_EQ(host.badPaints, 0);
    EXPECT_EQ(host.badMessages, 0);
    EXPECT_GT(host.paints, 0);
    // Squares are reported one by one, so a multiple of five means whole pieces were drawn. The
    // check above it rules out passing with no paints at all.
    EXPECT_EQ(host.paints % 5, 0);
    EXPECT_GT(host.messages, 0);
}

TEST_P(Solver, AFailureInTheReportEndsTheSearchAfterTheCleanUp) {
    struct FailingHost : RecordingHost {
        bool failClose = false;
        void ReportTiling() override {
            RecordingHost::ReportTiling();
            if (SolutionCount == 2) throw std::runtime_error("disk full");
        }
        // The call is recorded before the throw, so the expected tail ends in "close" in both
        // runs.
        void CloseSolutionFile() override {
            RecordingHost::CloseSolutionFile();
            if (failClose) throw std::runtime_error("close failed");
        }
    };
    // With failClose the clean-up throws as well, and its error replaces the one from the report.
    for (bool failClose : {false, true}) {
        LoadCatalogue("4x15 rectangle");
        AnalyseSymmetry();
        FailingHost host;
        host.failClose = failClose;
        try {
            Solve(host, Mode());
            ADD_FAILURE() << "no error passed on";
        } catch (const std::runtime_error& e) {
            // one error reaches the caller: the later one
            EXPECT_STREQ(e.what(), failClose ? "close failed" : "disk full");
        }
        EXPECT_EQ(SolutionCount, 2);
        const std::vector<std::string> tail(host.calls.end() - 4, host.calls.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"cursor 0", "message Ready", "idle", "close"}));
        EXPECT_EQ(CountFreeSquares(), 0);  // the pieces that stood stay in the grid
    }
}

// Runs each test above once per mode; the lambda supplies the readable suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(BothModes, Solver, ::testing::Values(SearchMode::Pruned, SearchMode::ExactSteps),
                         [](const auto& info) { return info.param == SearchMode::Pruned ? "Pruned" : "ExactSteps"; });

}  // namespace
