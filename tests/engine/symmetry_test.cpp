/*
 * Checks that AnalyseSymmetry tells the view the symmetry class of the loaded board and cuts piece
 * 10 down to the orientations that class needs. A board must be loaded or drawn first, since the
 * analysis reads the global grid and writes OrientationCount and PieceOffsets. The expected count
 * is 8 divided by the number of turns and reflections that leave the board unchanged, from 1 for a
 * square to 8 for a board without symmetry. When no class fits, the single results are announced
 * as messages instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "boards.h"

namespace {

using Symmetry = EngineWithView;

struct ClassCase {
    const char* board;
    const char* text;
    int count;
};

TEST_F(Symmetry, CatalogueBoardsGetTheirClass) {
    const char* rect = "Horizontally en vertically symm. (e.g. rectangle)";
    const char* one = "symmetrical over ONE diagonal";
    const char* horiz = "Horizontally symmetrical only";
    const char* full = "Fully symmetrical (e.g. square)";
    const ClassCase cases[] = {
        {"20x20 rectangle", full, 1},
        {"8x8 hole in middle", full, 1},
        {"8x8 without corners", full, 1},
        {"Rhomb", full, 1},
        {"3x20 rectangle", rect, 2},
        {"4x15 rectangle", rect, 2},
        {"5x12 rectangle", rect, 2},
        {"6x10 rectangle", rect, 2},
        {"Halter", rect, 2},
        {"short mill", "rotation-symmetrical (e.g. mill)", 2},
        {"Sloping thing", "symmetrical over both diagonals", 2},
        {"Sloping rectangle", "symmetrical over both diagonals", 2},
        {"7x9 with 3 holes", "Point-symmetrical only", 4},
        {"Large hook", "Vertically symmetrical only", 4},
        {"Sloping haert", one, 4},
        {"Staircase", one, 4},
        {"Holy cross", horiz, 4},
        {"Rhomp missing corner", horiz, 4},
        {"House", horiz, 4},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.board);
        ASSERT_GE(LoadCatalogue(c.board), 0);
        AnalyseSymmetry();
        EXPECT_EQ(view.symmetry, c.text);
        EXPECT_EQ(OrientationCount[10], c.count);
    }
    // Messages come from the fallback, so none may appear while each board finds its class.
    EXPECT_TRUE(view.messages.empty());
}

// The orientations that stay in use, per class, as offset lists.
TEST_F(Symmetry, EachClassKeepsOneOrientationOfPiece10PerOrbit) {
    using O = std::vector<int>;
    // A step of 30 is one row down: d1 is four squares down with a foot to the right, d3 its
    // mirror image with the foot at 89, one column left. On a rectangle, flips turn d1 into d3, d7
    // and d8 but never into a lying figure, so d1 and d2 both stay.
    const O d1{0, 30, 60, 90, 91}, d2{0, 1, 2, 3, 30}, d3{0, 30, 60, 89, 90}, d4{0, 1, 2, 3, 33}, d5{0, 30, 31, 32, 33},
        d7{0, 1, 31, 61, 91}, d8{0, 1, 30, 60, 90};
    const std::pair<const char*, std::vector<O>> cases[] = {
        {"Rhomb", {d1}},
        {"5x12 rectangle", {d1, d2}},
        {"short mill", {d1, d3}},
        {"Sloping thing", {d1, d3}},
        {"7x9 with 3 holes", {d1, d2, d3, d4}},
        {"Large hook", {d1, d2, d3, d4}},
        {"Staircase", {d1, d3, d7, d8}},
        {"House", {d1, d2, d5, d7}},
    };
    for (const auto& [board, expected] : cases) {
        SCOPED_TRACE(board);
        LoadCatalogue(board);
        AnalyseSymmetry();
        std::vector<O> used;
        for (int o = 1; o <= OrientationCount[10]; ++o) used.emplace_back(PieceOffsets[10][o], PieceOffsets[10][o] + 5);
        // Vectors compare in order, so the numbering of the orientations is checked along with the
        // choice.
        EXPECT_EQ(used, expected);
    }
}

TEST_F(Symmetry, DrawnBoardsCoverTheOtherClassesAndTheEdges) {
    struct Case {
        std::initializer_list<const char*> rows;
        const char* text;
        int count;
    };
    // In these texts "Horizontally" means that the left and right halves match, "Vertically" that
    // the top and bottom ones do.
    const Case cases[] = {
        {{"..X", "...", "..."}, "symmetrical over ONE diagonal", 4},    // the corner lies on the other diagonal
        {{"X..", "...", "..X"}, "symmetrical over both diagonals", 2},  // and a half turn, which is not consulted
        {{".X.", "...", "..."}, "Horizontally symmetrical only", 4},
        {{"X..", "...", "X.."}, "Vertically symmetrical only", 4},
        {{"..", "..", "..", "..", "..", "..", "..", "..", "..", ".X"}, "Fully asymmetrical", 8},
    };
    for (const Case& c : cases) {
        SetBoard(c.rows);
        AnalyseSymmetry();
        EXPECT_EQ(view.symmetry, c.text) << *c.rows.begin();
        EXPECT_EQ(OrientationCount[10], c.count) << *c.rows.begin();
    }
}

// Without squares there is nothing in which two halves could differ, so the highest class is
// expected.
TEST_F(Symmetry, EmptyBoardIsFullySymmetrical) {
    BoardWidth = 0;
    BoardHeight = 0;
    for (int32_t& v : BoardCells) v = -1;
    AnalyseSymmetry();
    EXPECT_EQ(view.symmetry, "Fully symmetrical (e.g. square)");
    EXPECT_EQ(OrientationCount[10], 1);
}

// A board that does not touch all four edges of its box can fit no class.
TEST_F(Symmetry, FallbackShowsTheSixResultsAndKeepsTheCount) {
    LoadCatalogue("Large hook");
    AnalyseSymmetry();
    // Fixes the starting point: the 4 expected at the end means "kept" only if it was there before
    // the second analysis.
    ASSERT_EQ(OrientationCount[10], 4);
    SetBoard({"..", "..", "XX"});
    AnalyseSymmetry();
    EXPECT_EQ(view.symmetry, "");
    EXPECT_EQ(view.messages, (std::vector<std::string>{"UpDown=Nee", "LeftRight=Ja", "RotHalf=Nee", "RotKwart=Nee",
                                                       "DiagForward=Nee", "DiagBackward=Ja"}));
    EXPECT_EQ(OrientationCount[10], 4);
    EXPECT_EQ(PieceOffsets[10][2][4], 30);  // the defaults are written all the same
}

TEST_F(Symmetry, LeftoverPiecesAreClearedAndDoNotChangeTheClass) {
    LoadCatalogue("Sloping haert");
    AnalyseSymmetry();
    RecordingHost host;
    host.stopAfter = 1;
    Solve(host);
    // The stopped search must leave at least one piece standing, or the second analysis would have
    // nothing to clear.
    ASSERT_GT(60 - CountFreeSquares(), 0);
    AnalyseSymmetry();
    EXPECT_EQ(view.symmetry, "symmetrical over ONE diagonal");
    EXPECT_EQ(CountFreeSquares(), 60);
    // Piece squares must be back to 0 and blocked cells still -1, with no other value left
    // anywhere in the grid.
    for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1);
}

}  // namespace
