// The board-file writer against the reader: what one writes, the other reads
// back as the same board, for every catalogue board and the drawings that
// stress the crop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boardfile.h"
#include "boards.h"

namespace {

// The board in the grid as a drawing, squares at (col0 + c, row0 + r).
EditGrid GridAsDrawing(int col0 = 0, int row0 = 0) {
    EditGrid g;
    for (int r = 0; r < BoardHeight; ++r)
        for (int c = 0; c < BoardWidth; ++c)
            if (BoardCells[Cell(r, c)] >= 0) g.Cells[col0 + c][row0 + r] = 1;
    return g;
}

struct Snapshot {
    std::vector<std::string> picture;
    int width, height;
    std::string symmetry;
    bool operator==(const Snapshot&) const = default;
};

class BoardText : public EngineWithView {
protected:
    Snapshot Take() {
        AnalyseSymmetry();
        return {BoardPicture(), BoardWidth, BoardHeight, view.symmetry};
    }
    // Writes the grid's board, at an offset in the drawing, and reads it back
    // into the grid.
    std::string RoundTrip(int col0, int row0, int limit) {
        const std::string text = ::BoardText(GridAsDrawing(col0, row0), limit);
        EditGrid back;
        std::string error;
        EXPECT_TRUE(ParseBoardText(text, back, error)) << error << "\n" << text;
        CropDrawing(back, MaxBoardSide);
        return text;
    }
};

TEST_F(BoardText, EveryCatalogueBoardReadsBackTheSame) {
    for (int e = 0; e <= 18; ++e) {
        SCOPED_TRACE(Puzzels[e].Name);
        LoadPuzzel(Puzzels[e]);
        const Snapshot before = Take();
        const std::vector<std::string> rows = BoardPicture();
        // Anywhere in the editor's grid, or in the file's 29 x 29.
        const std::string text = RoundTrip(1, 2, 22);
        EXPECT_EQ(Take(), before);
        std::string expected;
        for (const std::string& row : rows) expected += row + "\n";
        EXPECT_EQ(text, expected);

        LoadPuzzel(Puzzels[e]);
        RoundTrip(29 - BoardWidth, 29 - BoardHeight, MaxBoardSide);
        EXPECT_EQ(Take(), before);
    }
}

TEST_F(BoardText, DrawingsAreWrittenCroppedAsOkCropsThem) {
    struct Case {
        const char* what;
        std::vector<const char*> rows;  // '.' a square, at (3, 4) in the drawing
        const char* text;
    };
    const Case cases[] = {
        {"hole", {"...", ".X.", "..."}, "...\n.X.\n...\n"},
        {"one column", {".", ".", ".", ".", "."}, ".\n.\n.\n.\n.\n"},
        {"ragged, holes at the box's edge", {"X.XX", "....", "XX.X"}, "X.XX\n....\nXX.X\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditGrid drawing;
        for (size_t r = 0; r < c.rows.size(); ++r)
            for (int col = 0; c.rows[r][col]; ++col)
                if (c.rows[r][col] == '.') drawing.Cells[3 + col][4 + r] = 1;
        EXPECT_EQ(::BoardText(drawing, 22), c.text);

        CropDrawing(drawing, 22);
        const Snapshot byOk = Take();
        EditGrid back;
        std::string error;
        ASSERT_TRUE(ParseBoardText(c.text, back, error)) << error;
        CropDrawing(back, MaxBoardSide);
        EXPECT_EQ(Take(), byOk);
    }

    // An empty drawing is written as the empty 1 x 1 board, which the reader
    // refuses: a board file has squares.
    EXPECT_EQ(::BoardText(EditGrid{}, 22), "X\n");
    EditGrid back;
    std::string error;
    EXPECT_FALSE(ParseBoardText("X\n", back, error));
    EXPECT_EQ(error, "the board has no squares");

    // The whole editor grid, and squares beyond the limit left out.
    EditGrid full;
    for (int col = 0; col < EditGrid::Size; ++col)
        for (int r = 0; r < EditGrid::Size; ++r) full.Cells[col][r] = 1;
    std::string expected;
    for (int r = 0; r < 22; ++r) expected += std::string(22, '.') + "\n";
    EXPECT_EQ(::BoardText(full, 22), expected);
}

// An entry made from a drawing loads as the drawing cropped, and the built-in
// entries are untouched by it.
TEST_F(BoardText, DrawnEntriesLoadLikeTheDrawing) {
    LoadPuzzel(Puzzels[9]);  // Holy cross, with its holes and ragged outline
    const Snapshot cross = Take();
    const EditGrid drawing = GridAsDrawing(5, 3);
    const int32_t e = AddDrawnPuzzel("my cross", drawing, 22);
    ASSERT_EQ(e, 19);
    EXPECT_EQ(Puzzels[e].Name, "my cross");
    LoadPuzzel(Puzzels[0]);
    LoadPuzzel(Puzzels[e]);
    EXPECT_EQ(Take(), cross);
    for (int i = 0; i < GridCells; ++i) {
        const int r = (i - 1) / RowStride, c = (i - 1) % RowStride;
        if (i == 0 || c >= BoardWidth || r >= BoardHeight) {
            ASSERT_EQ(BoardCells[i], -1) << i;
        }
    }

    // Replaced in place, the name kept.
    LoadPuzzel(Puzzels[4]);
    const Snapshot rect = Take();
    SetDrawnPuzzel(e, GridAsDrawing(), 22);
    LoadPuzzel(Puzzels[e]);
    EXPECT_EQ(Take(), rect);
    EXPECT_EQ(Puzzels[e].Name, "my cross");

    // The catalogue's room ends at 51 entries.
    while (LastPuzzel < MaxPuzzels - 1) ASSERT_GE(AddDrawnPuzzel("more", drawing, 22), 0);
    EXPECT_EQ(AddDrawnPuzzel("one too many", drawing, 22), -1);
    EXPECT_EQ(LastPuzzel, MaxPuzzels - 1);

    // A catalogue built anew forgets the drawings.
    InitPieces();
    for (int i = 0; i < MaxPuzzels; ++i) EXPECT_TRUE(Puzzels[i].Squares.empty()) << i;
}

}  // namespace
