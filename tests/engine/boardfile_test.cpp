#include <gtest/gtest.h>

#include <vector>

#include "boardfile.h"
#include "boards.h"

namespace {

// Sets the squares of a 22 x 22 drawing from rows of '.', at an offset.
EditGrid Drawing(std::initializer_list<const char*> rows, int col0 = 0, int row0 = 0) {
    EditGrid g;
    int r = row0;
    for (const char* row : rows) {
        for (int c = 0; row[c]; ++c)
            if (row[c] == '.') g.Cells[col0 + c][r] = 1;
        ++r;
    }
    return g;
}

TEST(Crop, DrawingsBecomeTheBoundingBoxOfTheirSquares) {
    struct Case {
        const char* what;
        EditGrid drawing;
        std::vector<std::string> board;
    };
    EditGrid full;
    for (int c = 0; c < 22; ++c)
        for (int r = 0; r < 22; ++r) full.Cells[c][r] = 1;
    const Case cases[] = {
        {"five in a row", Drawing({"....."}, 3, 7), {"....."}},
        {"one column", Drawing({".", ".", "."}, 21, 0), {".", ".", "."}},
        {"empty", EditGrid{}, {"X"}},
        {"touching the last row and column", Drawing({"X.", ".."}, 20, 20), {"X.", ".."}},
        {"gaps inside the box", Drawing({".X..", "XXXX", "...X"}, 5, 5), {".X..", "XXXX", "...X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CropDrawing(c.drawing, 22);
        EXPECT_EQ(BoardPicture(), c.board);
        for (int cell = 0; cell < GridCells; ++cell) {
            const int r = (cell - 1) / 30, col = (cell - 1) % 30;
            if (cell == 0 || col >= BoardWidth || r >= BoardHeight) {
                ASSERT_EQ(BoardCells[cell], -1) << cell;
            }
        }
    }
    CropDrawing(full, 22);
    EXPECT_EQ(BoardWidth, 22);
    EXPECT_EQ(BoardHeight, 22);
    EXPECT_EQ(CountFreeSquares(), 484);
}

TEST(BoardFile, TextBecomesACroppedBoard) {
    EditGrid g;
    std::string error;
    ASSERT_TRUE(ParseBoardText("XXXX\r\nX..X\r\n  ..\n\n", g, error)) << error;
    CropDrawing(g, MaxBoardSide);
    EXPECT_EQ(BoardPicture(), (std::vector<std::string>{"..X", "X.."}));

    std::string wide(28, 'X');
    wide += '.';
    ASSERT_TRUE(ParseBoardText(wide + std::string(10, ' '), g, error)) << error;
    CropDrawing(g, MaxBoardSide);
    EXPECT_EQ(BoardWidth, 1);
    EXPECT_EQ(BoardCells[1], 0);
}

TEST(BoardFile, BadInputGivesOneClearError) {
    const std::pair<std::string, std::string> cases[] = {
        {"..\n.#.\n", "line 2, column 2: unexpected character '#'"},
        {"...\t", "line 1, column 4: unexpected character byte 0x09"},
        {std::string(30, '.'), "line 1: board is wider than 29 columns"},
        {std::string(30 * 2, '\n') + ".", "line 61: board is taller than 29 rows"},
    };
    for (const auto& [text, message] : cases) {
        EditGrid g;
        std::string error;
        EXPECT_FALSE(ParseBoardText(text, g, error));
        EXPECT_EQ(error.substr(0, message.size()), message);
    }
}

}  // namespace
