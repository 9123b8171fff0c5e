/*
 * Checks the tables the engine works from: the orientations of the pieces, the catalogue of boards
 * and the grid a board is loaded into. These are global, so the fixture builds them anew before
 * each test; most tests then load a board and look at its cells, counts or picture. Grid rows are
 * 30 cells apart, with cell 1 at the top left, 0 for a free square and -1 for a blocked one. A
 * piece lies at an anchor cell plus five offsets, which the shape helpers turn into coordinates
 * that compare equal wherever the figure lies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "boards.h"

namespace {

using Shape = std::vector<std::pair<int, int>>;  // (row, column), sorted

// Shifts the shape until its lowest row and column are 0, then sorts it, so that equal figures
// become equal vectors. Negative coordinates may come in, but one above 99 would spoil the
// minimum.
Shape Normalised(Shape s) {
    int r0 = 99, c0 = 99;
    for (auto [r, c] : s) r0 = std::min(r0, r), c0 = std::min(c0, c);
    for (auto& [r, c] : s) r -= r0, c -= c0;
    std::sort(s.begin(), s.end());
    return s;
}

// The squares of a stored orientation, relative to its anchor.
Shape ShapeOf(int piece, int orientation) {
    Shape s;
    for (int k = 0; k < 5; ++k) {
        const int o = PieceOffsets[piece][orientation][k];
        // The 10 added keeps squares left of the anchor in their own row: offset 89 gives row 99 /
        // 30 = 3 and column -1, where plain division would give row 2, column 29.
        const int r = (o + 10) / 30;  // columns reach at most 3 left of the anchor
        s.emplace_back(r, o - 30 * r);
    }
    return Normalised(s);
}

// Four quarter turns bring the shape back to its first position; mirrored, it is turned four times
// more. The set merges images that coincide, so a straight bar yields 2 and a plus 1.
std::set<Shape> AllImages(const Shape& s) {
    std::set<Shape> images;
    Shape t = s;
    for (int mirror = 0; mirror < 2; ++mirror) {
        for (int turn = 0; turn < 4; ++turn) {
            // make_pair copies both values before either is overwritten; two plain assignments
            // would lose the old r.
            for (auto& [r, c] : t) std::tie(r, c) = std::make_pair(c, -r);
            images.insert(Normalised(t));
        }
        for (auto& [r, c] : t) c = -c;
    }
    return images;
}

// Clears the table first because InitPieces is not expected to fill in piece 10: what an earlier
// test left there could otherwise show up in the next.
class Engine : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& piece : PieceOffsets)
            for (auto& orientation : piece)
                for (auto& v : orientation) v = 0;
        for (auto& n : OrientationCount) n = 0;
        InitPieces();
    }
};

TEST_F(Engine, InitPiecesFillsTheTableButLeavesPiece10Empty) {
    const int expected[13] = {0, 4, 4, 4, 4, 1, 8, 4, 8, 2, 0, 8, 8};
    for (int p = 1; p <= 12; ++p) EXPECT_EQ(OrientationCount[p], expected[p]) << "piece " << p;
    for (int o = 1; o <= 8; ++o)
        for (int k = 0; k < 5; ++k) EXPECT_EQ(PieceOffsets[10][o][k], 0);
}

// Every stored orientation starts at its anchor with ascending offsets, and
// the orientations of a piece are exactly its distinct images under rotation
// and reflection; with piece 10's eight that makes 63.
TEST_F(Engine, OrientationsAreAllDistinctImagesOfEachPiece) {
    SetDefaultOrientationsOfPiece10();
    OrientationCount[10] = 8;
    std::set<Shape> everything;
    for (int p = 1; p <= 12; ++p) {
        SCOPED_TRACE("piece " + std::to_string(p));
        std::set<Shape> stored;
        for (int o = 1; o <= OrientationCount[p]; ++o) {
            const int32_t* e = PieceOffsets[p][o];
            EXPECT_EQ(e[0], 0);
            // is_sorted lets equal neighbours pass, so adjacent_find must rule them out.
            EXPECT_TRUE(std::is_sorted(e, e + 5) && std::adjacent_find(e, e + 5) == e + 5);
            stored.insert(ShapeOf(p, o));
        }
        EXPECT_EQ(stored.size(), static_cast<size_t>(OrientationCount[p]));
        EXPECT_EQ(stored, AllImages(ShapeOf(p, 1)));
        everything.insert(stored.begin(), stored.end());
    }
    // The counts add up to 55 + 8, a total the set reaches only if no two pieces share a figure.
    EXPECT_EQ(everything.size(), 63u);
}

// The catalogue takes entries 0 to 18, so 32 additions fill 19 to 50 and "extra 31" lands at 19 +
// 31 = 50. One more must change neither LastPuzzel nor that entry.
TEST_F(Engine, CatalogueHasNineteenEntriesAndIgnoresAdditionsWhenFull) {
    EXPECT_EQ(LastPuzzel, 18);
    EXPECT_EQ(Puzzels[3].Name, "5x12 rectangle");
    EXPECT_EQ(Puzzels[12].Name, "Sloping haert");
    EXPECT_TRUE(Puzzels[19].Name.empty());
    for (int i = 0; i < 32; ++i) AddPuzzel(5, 1, "extra " + std::to_string(i), 0, 0, 0, 0);
    EXPECT_EQ(LastPuzzel, 50);
    EXPECT_EQ(Puzzels[50].Name, "extra 31");
    AddPuzzel(5, 1, "one too many", 0, 0, 0, 0);
    EXPECT_EQ(LastPuzzel, 50);
    EXPECT_EQ(Puzzels[50].Name, "extra 31");
    // The additions would outlast this test, so they are wiped by hand and InitPieces has to bring
    // LastPuzzel back.
    for (int i = 19; i <= 50; ++i) Puzzels[i] = TPuzzelDef{};
    InitPieces();
    EXPECT_EQ(LastPuzzel, 18);
}

TEST_F(Engine, EveryCatalogueBoardKeepsTheGridInvariant) {
    for (int i = 0; i <= LastPuzzel; ++i) {
        SCOPED_TRACE(Puzzels[i].Name);
        // Cell 500 is row 16, column 19: inside a 20 x 20 board, but outside the box of a narrower
        // one.
        BoardCells[500] = 7;  // a leftover piece far away must not survive the load
        LoadPuzzel(Puzzels[i]);
        EXPECT_EQ(CountFreeSquares(), i == 0 ? 400 : 60);
        EXPECT_EQ(BoardWidth, Puzzels[i].Width);
        EXPECT_EQ(BoardHeight, Puzzels[i].Height);
        for (int cell = 0; cell < GridCells; ++cell) {
            const int r = (cell - 1) / 30, c = (cell - 1) % 30;
            // Cell 0 comes out as row 0, column -1, which would pass both comparisons; hence the
            // separate test for cell >= 1.
            const bool inBox = cell >= 1 && c < BoardWidth && r < BoardHeight;
            if (!inBox)
                ASSERT_EQ(BoardCells[cell], -1) << "cell " << cell;
            else
                ASSERT_TRUE(BoardCells[cell] == 0 || BoardCells[cell] == -1);
        }
    }
}

TEST_F(Engine, SixByTenRectangleLiesInTheGridAsDocumented) {
    LoadCatalogue("6x10 rectangle");
    for (int cell : {1, 6, 271, 276}) EXPECT_EQ(BoardCells[cell], 0) << cell;
    // Just outside the board: before its first cell, right of its first row, at the end of that
    // grid row, and at 10 * 30 + 1, below its last row.
    for (int cell : {0, 7, 30, 301}) EXPECT_EQ(BoardCells[cell], -1) << cell;
    // Must come before Solve: SetUp leaves piece 10 without orientations, and the analysis
    // supplies them.
    AnalyseSymmetry();
    RecordingHost host;
    host.stopAfter = 1;
    Solve(host);
    EXPECT_EQ(LastAnchor, 300);
}

// The fixed figures, drawn as the catalogue defines them.
TEST_F(Engine, ShapeCodesGiveTheirFigures) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Large hook",
         {".......", ".......", ".......", "XXXX...", "XXXX...", "XXXX...", "XXXX...", "XXXX...", "XXXX...", ".......",
          ".......", "......."}},
        {"Holy cross",
         {"XXXX.XXXX", "XXX...XXX", "XXX...XXX", "XXX...XXX", "XXX...XXX", ".........", ".........", ".........",
          "XXX...XXX", "XXX...XXX", "XXX...XXX", "XXX...XXX", "XXX...XXX", "XXX...XXX", "XXXX.XXXX", "XXXX.XXXX"}},
        {"Rhomb",
         {"XXXX..XXXX", "XXX....XXX", "XX......XX", "X........X", "..........", "..........", "X........X",
          "XX......XX", "XXX....XXX", "XXXX..XXXX"}},
        {"Sloping haert",
         {"XXXXX...X", "XXXX.....", "XXXX.....", "XXXX.....", "X........", ".........", ".........", ".........",
          "X.......X"}},
        {"short mill",
         {"XXXXX...XX", "XXXXX...XX", "........XX", "........XX", "........XX", "XX........", "XX........",
          "XX........", "XX...XXXXX", "XX...XXXXX"}},
        {"Sloping thing",
         {"XX...XXXXX", "XX...XXXXX", "........XX", "........XX", "........XX", "XX........", "XX........",
          "XX........", "XXXXX...XX", "XXXXX...XX"}},
        {"Sloping rectangle",
         {"XXX.XXXXXXXX", "XX...XXXXXXX", "X.....XXXXXX", ".......XXXXX", "X.......XXXX", "XX.......XXX",
          "XXX.......XX", "XXXX.......X", "XXXXX.......", "XXXXXX.....X", "XXXXXXX...XX", "XXXXXXXX.XXX"}},
        {"Rhomp missing corner",
         {"XXXXX.XXXXX", "XXXX...XXXX", "XXX.....XXX", "XX.......XX", "X.........X", "...........", "X.........X",
          "XX.......XX", "XXX.....XXX", "XXXX...XXXX"}},
        {"Halter",
         {".......", ".......", ".......", ".......", "XX.X.XX", "XX.X.XX", ".......", ".......", ".......",
          "......."}},
        {"House",
         {"XXX..XXX", "XX....XX", "X......X", "........", "........", "........", "........", "........", "........"}},
        {"Staircase",
         {"..XXXXXXXX", "..XXXXXXXX", "....XXXXXX", "....XXXXXX", "......XXXX", "......XXXX", "........XX",
          "........XX", "..........", ".........."}},
        {"7x9 with 3 holes",
         {".......", ".......", ".......", "..X....", "...X...", "....X..", ".......", ".......", "......."}},
    };
    for (const auto& [name, picture] : cases) {
        SCOPED_TRACE(name);
        ASSERT_GE(LoadCatalogue(name), 0);
        EXPECT_EQ(BoardPicture(), picture);
    }
}

TEST_F(Engine, ShapeValuesOutsideTheirRangesBlockNothingOrOnlyPositiveCells) {
    struct Case {
        int s1, s2, s3, s4;
        std::vector<std::string> picture;
    };
    // A blocking value v stands for row (v - 1) / 30, column (v - 1) % 30: 33 is row 1, column 2,
    // and 31 is row 1, column 0.
    const Case cases[] = {
        {-12, 2, 3, 4, {"....", "...."}},   // below the shape codes: plain rectangle
        {200, 2, 3, 4, {"....", "...."}},   // above the cell range: plain rectangle
        {0, 2, 33, 0, {".X..", "..X."}},    // 0 blocks nothing, later values do
        {4, -3, 31, -1, {"...X", "X..."}},  // negative later values are skipped
    };
    for (const Case& c : cases) {
        TPuzzelDef d;
        d.Width = 4;
        d.Height = 2;
        d.Shape[1] = c.s1, d.Shape[2] = c.s2, d.Shape[3] = c.s3, d.Shape[4] = c.s4;
        LoadPuzzel(d);
        EXPECT_EQ(BoardPicture(), c.picture) << c.s1 << " " << c.s2 << " " << c.s3 << " " << c.s4;
    }
}

TEST_F(Engine, LoadPuzzelSetsTheCaption) {
    struct View : EngineView {
        std::string caption;
        void SetCaption(const std::string& t) override { caption = t; }
        void SetSymmetryText(const std::string&) override {}
        void Announce(const std::string&) override {}
    } view;
    SetEngineView(&view);
    LoadPuzzel(Puzzels[3]);
    // The view is a local variable, so the engine must let go of it before the test returns.
    SetEngineView(nullptr);
    EXPECT_EQ(view.caption, "5x12 rectangle");
}

// The fit test relies on blocked cells rather than bounds checks.
TEST_F(Engine, BlockedBorderKeepsPiecesOnTheBoard) {
    LoadCatalogue("6x10 rectangle");
    // Looks at the cells alone, so the anchor must be chosen such that all five offsets stay
    // inside BoardCells.
    auto fits = [](int piece, int orientation, int anchor) {
        for (int k = 0; k < 5; ++k)
            if (BoardCells[anchor + PieceOffsets[piece][orientation][k]] != 0) return false;
        return true;
    };
    // Piece 5 at column 0 would reach column 29 of the row: blocked.
    EXPECT_FALSE(fits(5, 1, 31));
    EXPECT_TRUE(fits(5, 1, 32));
    // Piece 9 across fits up to column BoardWidth-5 and no further.
    EXPECT_TRUE(fits(9, 1, 30 * 4 + 1 + 1));
    // Anchor 123 covers cells 123 to 127, and 127 is column 6, the first one right of the board.
    EXPECT_FALSE(fits(9, 1, 30 * 4 + 2 + 1));
    // Piece 9 down fits from row BoardHeight-5 and no lower.
    EXPECT_TRUE(fits(9, 2, 30 * 5 + 1));
    // The lowest square would be 181 + 120 = 301, in the blocked row below the board.
    EXPECT_FALSE(fits(9, 2, 30 * 6 + 1));
}

}  // namespace
