/*
 * Checks how board text and hand-made drawings become the board that the search works on, and that
 * two descriptions of the pieces agree. Text is parsed into a grid of squares, and CropDrawing
 * then cuts that grid to its bounding box and leaves the result in globals such as BoardWidth and
 * BoardCells. Those globals hold only the latest crop, so expectations must follow the crop they
 * belong to. The piece test uses other globals, the orientation tables, which must be filled
 * before they are read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "boardfile.h"
#include "boards.h"
#include "piece_shapes.h"

namespace {

// Sets the squares of a 22 x 22 drawing from rows of '.', at an offset.
EditGrid Drawing(std::initializer_list<const char*> rows, int col0 = 0, int row0 = 0) {
    EditGrid g;
    int r = row0;
    for (const char* row : rows) {
        // Cells is indexed by column first, then row. Nothing checks the range, so offset plus row
        // length must stay within the grid.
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
        // Cell 1 is the top left square and each row takes 30 cells, so cell 32 is row 1, column
        // 1. Cell 0 needs its own test: its column comes out as -1, which no bound catches. Cells
        // outside the box must be -1 even when the case before had a larger board.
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
    // The free squares lie in columns 1 to 3 of the second and third lines, so the full first line
    // and the outer column are cut away.
    EXPECT_EQ(BoardPicture(), (std::vector<std::string>{"..X", "X.."}));

    std::string wide(28, 'X');
    wide += '.';
    // The one square sits in column 29, the last allowed, and the ten blanks after it do not count
    // as width. The grid still holds the first drawing, so a width of 1 also shows that parsing
    // starts afresh.
    ASSERT_TRUE(ParseBoardText(wide + std::string(10, ' '), g, error)) << error;
    CropDrawing(g, MaxBoardSide);
    EXPECT_EQ(BoardWidth, 1);
    EXPECT_EQ(BoardCells[1], 0);
}

TEST(BoardFile, BadInputGivesOneClearError) {
    const std::pair<std::string, std::string> cases[] = {
        {"..\n.#.\n", "line 2, column 2: unexpected character '#'"},
        {"...\v", "line 1, column 4: unexpected character byte 0x0B"},
        {std::string(29, 'X') + "X", "line 1: board is wider than 29 columns"},
        {std::string(29, '\n') + "x", "line 30: board is taller than 29 rows"},
        {"." + std::string(MaxBoardFileLines, '\n') + "\n", "line 94: more than 93 lines, too many for a board"},
        {"." + std::string(MaxBoardFileLines, '\r') + " ", "line 94: more than 93 lines"},
        {"." + std::string(256, ' ') + " ", "line 1: more than 256 characters, too long for a board"},
        {"\xEF\xBB.", "line 1, column 1: unexpected character byte 0xEF"},
        {".\n\xEF\xBB\xBF.", "line 2, column 1: unexpected character byte 0xEF"},
        {"", "the board has no squares"},
        {"\xEF\xBB\xBF", "the board has no squares"},
        {"XXX\r\nx x\n\t\n", "the board has no squares"},
        {std::string(30, '.'), "line 1: board is wider than 29 columns"},
        {std::string(30 * 2, '\n') + ".", "line 61: board is taller than 29 rows"},
    };
    for (const auto& [text, message] : cases) {
        EditGrid g;
        std::string error;
        EXPECT_FALSE(ParseBoardText(text, g, error));
        // Only the beginning is compared, since some cases give just the first part of the
        // message.
        EXPECT_EQ(error.substr(0, message.size()), message);
    }
}

// Plain meanings read the same however they are written: a byte order mark,
// CR LF or CR alone, tabs, "x" for "X".
TEST(BoardFile, LenientReadingsGiveTheSameBoard) {
    const std::vector<std::string> plus{"X.X", "...", "X.X"};
    const std::pair<const char*, std::string> cases[] = {
        {"LF", "X.X\n...\nX.X\n"},
        {"CR LF", "X.X\r\n...\r\nX.X\r\n"},
        {"CR alone", "X.X\r...\rX.X"},
        {"byte order mark", "\xEF\xBB\xBFX.X\n...\nX.X"},
        {"tabs and lowercase x", "x.x\t\n...\nx.x\t\t\n"},
        {"blanks for X, trailing blanks", " . " + std::string(200, ' ') + "\n...\n . \n\n\n"},
        {"mixed line ends", "X.X\r\n...\rX.X\n"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        EditGrid g;
        std::string error;
        ASSERT_TRUE(ParseBoardText(text, g, error)) << error;
        CropDrawing(g, MaxBoardSide);
        EXPECT_EQ(BoardPicture(), plus);
    }
}

// The reader is fed as a file arrives, in pieces of any size: a CR LF or a
// byte order mark split between two pieces reads as a whole one.
TEST(BoardFile, PiecesReadLikeTheWhole) {
    const std::string texts[] = {
        "\xEF\xBB\xBFX.X\r\n...\r\nX.X\r\n", "..\r\r..\r\n\n.", "\xEF\xBB",
        ".\n" + std::string(29, '\n') + ".", "...\r\n.o.",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EditGrid whole;
        std::string wholeError;
        const bool wholeOk = ParseBoardText(text, whole, wholeError);
        // Each size cuts at other places: in the first text, 2 splits the byte order mark and 7
        // falls between the first CR and its LF.
        for (size_t piece : {1, 2, 3, 7}) {
            BoardTextReader reader;
            bool ok = true;
            // Feeding stops at the first refusal, and Finish runs only if every piece was
            // accepted.
            for (size_t at = 0; ok && at < text.size(); at += piece)
                ok = reader.Feed(text.data() + at, std::min(piece, text.size() - at));
            ok = ok && reader.Finish();
            EXPECT_EQ(ok, wholeOk) << piece;
            EXPECT_EQ(reader.Error(), wholeError) << piece;
            // Compared for failing texts too, so the squares set before the error must also agree.
            EXPECT_EQ(std::memcmp(&reader.Drawing(), &whole, sizeof whole), 0) << piece;
        }
    }
}

}  // namespace

namespace {

// The figures board files and the play window know the pieces by are the
// pieces of the search's own orientation table: each piece's eight
// orientations are, as a set, the orientations the table lists for it.
TEST(PieceShapes, FiguresAreThePieceTablesPieces) {
    InitPieces();
    // Piece 10 with all eight, as a search without the board's symmetry has it.
    SetDefaultOrientationsOfPiece10();
    OrientationCount[10] = 8;
    for (int p = 1; p <= PieceCount; ++p) {
        SCOPED_TRACE(p);
        std::vector<PieceSquares> table, figures;
        for (int o = 1; o <= OrientationCount[p]; ++o) {
            PieceSquares squares{};
            for (int k = 0; k < 5; ++k) {
                const int32_t offset = PieceOffsets[p][o][k];
                // Adding half a stride rounds to the nearest row, so squares left of the anchor
                // get a negative column: with a stride of 30, offset 29 is row 1, column -1.
                const int row = (offset + RowStride / 2) / RowStride;
                squares[k] = {row, offset - row * RowStride};
            }
            table.push_back(Normalised(squares));
        }
        // All eight are taken even for symmetric pieces, whose repeats are removed below.
        for (int o = 0; o < 8; ++o) figures.push_back(OrientedPiece(p, o));
        for (auto* list : {&table, &figures}) {
            std::sort(list->begin(), list->end());
            // Unique drops only neighbouring repeats, so the list has to be sorted first.
            list->erase(std::unique(list->begin(), list->end()), list->end());
        }
        EXPECT_EQ(figures, table);
        // Pieces count from 1 and the string from 0, so piece 10 is the L.
        EXPECT_EQ(PieceShapeLetter(p), "TUVWXYZFILNP"[p - 1]);
    }
}

}  // namespace
