// Boards with pieces in place: read from board files (the letters of the
// solutions file) and written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boardfile.h"
#include "boards.h"

namespace {

class PiecesInPlaceFile : public EngineWithView {};

// The blocks of a search of the catalogue board `name`, each as the
// solutions file holds it (CR LF), numbered 1, 2, 3 ...
std::vector<std::string> SolutionBlocks(const std::string& name) {
    EXPECT_GE(LoadCatalogue(name), 0);
    AnalyseSymmetry();
    struct BlockHost : SolveHost {
        std::vector<std::string> blocks;
        void ReportTiling() override {
            std::string block;
            ForEachSolutionLine(++SolutionCount, [&](const std::string& line) { block += line + "\r\n"; });
            blocks.push_back(block);
        }
    } host;
    Solve(host);
    return host.blocks;
}

// A block without its header line and "---": a board file with every piece
// in place.
std::string BoardFileOfBlock(const std::string& block) {
    const size_t first = block.find("\r\n") + 2;
    const size_t last = block.rfind("---\r\n");
    return block.substr(first, last - first);
}

// The block that the board in the grid with its pieces in place would have
// as solution `number`.
std::string BlockOfBoard(int32_t number) {
    std::string block;
    for (int32_t cell = 0; cell < GridCells; ++cell)
        if (PiecesInPlace[cell] > 0) BoardCells[cell] = PiecesInPlace[cell];
    ForEachSolutionLine(number, [&](const std::string& line) { block += line + "\r\n"; });
    for (int32_t cell = 0; cell < GridCells; ++cell)
        if (PiecesInPlace[cell] > 0) BoardCells[cell] = 0;
    return block;
}

// Every block of a solutions file, read as a board file, is that board with
// all its pieces in place, and written as a block again gives the very same
// bytes: blanks inside the board and at the ends of its rows included.
TEST_F(PiecesInPlaceFile, EverySolutionBlockReadsBackByteForByte) {
    for (const char* name : {"6x10 rectangle", "8x8 hole in middle", "Holy cross", "Staircase", "House"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> blocks = SolutionBlocks(name);
        ASSERT_FALSE(blocks.empty());
        int32_t number = 0;
        for (const std::string& block : blocks) {
            ++number;
            EditGrid drawing;
            std::string error;
            ASSERT_TRUE(ParseBoardText(BoardFileOfBlock(block), drawing, error)) << error << "\n" << block;
            CropDrawing(drawing, MaxBoardSide);
            ASSERT_EQ(BlockOfBoard(number), block);
            ASSERT_EQ(CountFreeSquares(), 60);
        }
    }
}

// Every orientation of every piece is read as that piece, wherever it
// stands; the board file written from the drawing has the letters back.
TEST_F(PiecesInPlaceFile, EveryOrientationOfEveryPieceIsItsPiece) {
    SetDefaultOrientationsOfPiece10();
    OrientationCount[10] = 8;
    int orientations = 0;
    for (int p = 1; p <= PieceCount; ++p)
        for (int o = 1; o <= OrientationCount[p]; ++o) {
            ++orientations;
            // the piece in a 9 x 9 field of free squares, anchored at (2, 4)
            std::vector<std::string> rows(9, std::string(9, '.'));
            for (int k = 0; k < 5; ++k) {
                const int cell = Cell(2, 4) + PieceOffsets[p][o][k];
                rows[(cell - 1) / RowStride][(cell - 1) % RowStride] = static_cast<char>('a' + p);
            }
            std::string text;
            for (const std::string& row : rows) text += row + "\n";
            SCOPED_TRACE(text);
            EditGrid drawing;
            std::string error;
            ASSERT_TRUE(ParseBoardText(text, drawing, error)) << error;
            EXPECT_EQ(BoardText(drawing, MaxBoardSide), text);
            CropDrawing(drawing, MaxBoardSide);
            int covered = 0;
            for (int32_t cell = 0; cell < GridCells; ++cell)
                if (PiecesInPlace[cell] != 0) {
                    ++covered;
                    EXPECT_EQ(PiecesInPlace[cell], p);
                    EXPECT_EQ(BoardCells[cell], 0);
                }
            EXPECT_EQ(covered, 5);
        }
    EXPECT_EQ(orientations, 63);
    // a catalogue board has none
    LoadCatalogue("6x10 rectangle");
    for (const int8_t p : PiecesInPlace) ASSERT_EQ(p, 0);
}

// A board file whose letters are not pieces gets one line that names the
// letter and a square of it.
TEST(PiecesInPlaceErrors, BadPiecesGetOneLineNamingTheLetterAndASquare) {
    const std::pair<std::string, std::string> cases[] = {
        // the T's letter on five squares that are an L
        {"bbbb.\n.b...\n.....\n",
         "row 1, column 1: the 5 squares of 'b' are not piece 'b' (the T) in any of its "
         "orientations"},
        {"jjjjj\n.....\njjjjj\n",
         "row 1, column 1: 'j' is used for two pieces, here and at row 3, column 1; each "
         "piece is in place at most once"},
        {"..jjjjj\n..jjjjj\n",
         "row 1, column 3: 'j' covers 10 squares, more than one piece; each piece is in place "
         "at most once"},
        // the rest of the I would lie on squares that are not the board's
        {".jjjXX\n......\n",
         "row 1, column 2: the 3 squares of 'j' are not piece 'j' (the I) in any of its "
         "orientations"},
        {".......\n...f...\n..fff.X\n...f...\n...f...\n",
         "row 2, column 4: the 6 squares of 'f' are not piece 'f' "
         "(the X) in any of its orientations"},
        {"..C..\n",
         "line 1, column 3: unexpected character 'C' (pieces in place are the lower-case letters 'b' to "
         "'m'; upper-case 'X' means no square)"},
        {".M\n",
         "line 1, column 2: unexpected character 'M' (pieces in place are the lower-case letters 'b' to 'm'; "
         "upper-case 'X' means no square)"},
        {".a\n", "line 1, column 2: unexpected character 'a' (use '.' for a square, 'X' or a blank for none)"},
        {".n\n", "line 1, column 2: unexpected character 'n' (use '.' for a square, 'X' or a blank for none)"},
        {std::string(29, '.') + "b\n", "line 1: board is wider than 29 columns"},
        // rows and columns are the board's, as the no-tiling reasons give
        // them: the blank lines and columns before it are cropped away
        {"\n\n   XX.\n   bbb\n   .b\n",
         "row 2, column 1: the 4 squares of 'b' are not piece 'b' (the T) in any of "
         "its orientations"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EditGrid drawing;
        std::string error;
        EXPECT_FALSE(ParseBoardText(text, drawing, error));
        EXPECT_EQ(error, expected);
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
