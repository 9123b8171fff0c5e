// Random drawings and random board files. Whatever the user draws in the
// editor or a board file holds, the board that ends up in the grid must keep
// the grid's invariant, the symmetry analysis must find its class, and a
// search on it must stay inside the 1000 cells (in the sanitizer build a step
// outside them aborts the test).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "boardfile.h"
#include "boards.h"
#include "random.h"

namespace {

constexpr int EditorSide = 22;

struct Square {
    int row, col;
    bool operator<(const Square& o) const { return row != o.row ? row < o.row : col < o.col; }
    bool operator==(const Square& o) const { return row == o.row && col == o.col; }
};

std::vector<Square> SquaresOf(const EditGrid& g) {
    std::vector<Square> s;
    for (int row = 0; row < EditGrid::Size; ++row)
        for (int col = 0; col < EditGrid::Size; ++col)
            if (g.Cells[col][row]) s.push_back({row, col});
    return s;
}

std::string DrawingText(const EditGrid& g, int side) {
    std::string s;
    for (int row = 0; row < side; ++row) {
        for (int col = 0; col < side; ++col) s += g.Cells[col][row] ? '.' : 'X';
        s += '\n';
    }
    return s;
}

// The grid must hold exactly the bounding box of the drawing's squares: the
// squares free, everything else -1 (index 0, column 29, the columns and rows
// beyond the box). No square gives a 1 x 1 board with its square blocked.
::testing::AssertionResult GridHoldsDrawing(const EditGrid& g, int side) {
    const std::vector<Square> squares = SquaresOf(g);
    int top = 0, left = 0, width = 1, height = 1;
    if (!squares.empty()) {
        int bottom = 0, right = 0;
        top = left = side;
        for (const Square& s : squares) {
            top = std::min(top, s.row);
            left = std::min(left, s.col);
            bottom = std::max(bottom, s.row);
            right = std::max(right, s.col);
        }
        width = right - left + 1;
        height = bottom - top + 1;
    }
    if (BoardWidth != width || BoardHeight != height || BoardWidth < 1 || BoardWidth > side || BoardHeight < 1 ||
        BoardHeight > side)
        return ::testing::AssertionFailure() << "board " << BoardWidth << " x " << BoardHeight << ", expected " << width
                                             << " x " << height << " for\n"
                                             << DrawingText(g, side);
    for (int i = 0; i < GridCells; ++i) {
        const int row = (i - 1) / RowStride, col = (i - 1) % RowStride;
        const bool square = i % RowStride != 0 && col < width && row < height && g.Cells[left + col][top + row];
        if (BoardCells[i] != (square ? 0 : -1))
            return ::testing::AssertionFailure() << "cell " << i << " holds " << BoardCells[i] << " for\n"
                                                 << DrawingText(g, side);
    }
    return ::testing::AssertionSuccess();
}

/*
 * The symmetry class worked out from the squares themselves: which of the
 * eight motions of the square map the set of squares onto itself (after
 * shifting it back to the origin). The bits: 1 identity, 2 mirror top to
 * bottom, 4 mirror left to right, 8 half turn, 16 and 32 the quarter turns,
 * 64 and 128 the two diagonal mirrors.
 */
int SymmetryMask(std::vector<Square> squares) {
    auto normalised = [](std::vector<Square> s) {
        int top = 1 << 20, left = 1 << 20;
        for (const Square& q : s) {
            top = std::min(top, q.row);
            left = std::min(left, q.col);
        }
        for (Square& q : s) q = {q.row - top, q.col - left};
        std::sort(s.begin(), s.end());
        return s;
    };
    const std::vector<Square> base = normalised(squares);
    int mask = 0;
    for (int m = 0; m < 8; ++m) {
        std::vector<Square> moved;
        for (const Square& q : squares) {
            const int r = q.row, c = q.col;
            static const int motion[8][4] = {{1, 0, 0, 1},  {-1, 0, 0, 1}, {1, 0, 0, -1}, {-1, 0, 0, -1},
                                             {0, 1, -1, 0}, {0, -1, 1, 0}, {0, 1, 1, 0},  {0, -1, -1, 0}};
            const int* k = motion[m];
            moved.push_back({k[0] * r + k[1] * c, k[2] * r + k[3] * c});
        }
        if (normalised(moved) == base) mask |= 1 << m;
    }
    return mask;
}

struct ClassOf {
    int mask;
    const char* text;
    int orientations;  // of piece 10: eight divided by the number of motions
};

const ClassOf Classes[] = {
    {1, "Fully asymmetrical", 8},
    {255, "Fully symmetrical (e.g. square)", 1},
    {1 | 2 | 4 | 8, "Horizontally en vertically symm. (e.g. rectangle)", 2},
    {1 | 8 | 16 | 32, "rotation-symmetrical (e.g. mill)", 2},
    {1 | 8 | 64 | 128, "symmetrical over both diagonals", 2},
    {1 | 8, "Point-symmetrical only", 4},
    {1 | 2, "Vertically symmetrical only", 4},
    {1 | 64, "symmetrical over ONE diagonal", 4},
    {1 | 128, "symmetrical over ONE diagonal", 4},
    {1 | 4, "Horizontally symmetrical only", 4},
};

// Stops the search, as the Stop button would, once it has placed `bound`
// pieces, and notes every painted cell that is not a square of the board.
class BoundedHost : public SolveHost {
public:
    int64_t bound;
    std::vector<int32_t> board;  // the grid before the search
    std::vector<int32_t> strayPaint;

    explicit BoundedHost(int64_t b) : bound(b), board(BoardCells, BoardCells + GridCells) {}
    void ReportTiling() override {
        ++SolutionCount;
        Check();
    }
    void LetEventsThrough() override { Check(); }
    void SquareChanged(int32_t cell) override {
        if (cell < 0 || cell >= GridCells || board[cell] != 0) strayPaint.push_back(cell);
        Check();
    }

private:
    void Check() {
        if (PlacementCount >= bound) StopRequested = true;
    }
};

// After a search, stopped or not: blocked cells are untouched, squares hold
// nothing or a piece, and every piece covers five squares or none.
::testing::AssertionResult SearchLeftAPlausibleGrid(const BoundedHost& host) {
    if (!host.strayPaint.empty())
        return ::testing::AssertionFailure() << "painted cell " << host.strayPaint[0] << ", not a square";
    int covered[PieceCount + 1] = {};
    for (int i = 0; i < GridCells; ++i) {
        const int32_t v = BoardCells[i];
        if (host.board[i] == -1 ? v != -1 : v < 0 || v > PieceCount)
            return ::testing::AssertionFailure() << "cell " << i << " went from " << host.board[i] << " to " << v;
        if (v > 0) ++covered[v];
    }
    for (int p = 1; p <= PieceCount; ++p)
        if (covered[p] != 0 && covered[p] != 5)
            return ::testing::AssertionFailure() << "piece " << p << " covers " << covered[p] << " squares";
    return ::testing::AssertionSuccess();
}

// Closes `g` (inside the box of `width` x `height` at the origin) under the
// motions in `motions` (bits as in SymmetryMask); the quarter turns and
// diagonals need a square box.
void Symmetrise(EditGrid& g, int width, int height, int motions) {
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) {
                if (!g.Cells[c][r]) continue;
                const Square images[] = {{height - 1 - r, c},
                                         {r, width - 1 - c},
                                         {height - 1 - r, width - 1 - c},
                                         {c, height - 1 - r},
                                         {width - 1 - c, r},
                                         {c, r},
                                         {width - 1 - c, height - 1 - r}};
                for (int m = 0; m < 7; ++m)
                    if (motions & (2 << m)) {
                        uint8_t& cell = g.Cells[images[m].col][images[m].row];
                        if (!cell) changed = true;
                        cell = 1;
                    }
            }
    }
}

// One drawing of a random kind: scattered squares of any density, a grown
// blob, a symmetric figure, a frame, a line, a single square, or nothing.
EditGrid RandomDrawing(Random& rnd) {
    EditGrid g;
    const int kind = rnd.Below(10);
    if (kind <= 2) {  // scatter in a random box
        const int w = rnd.Between(1, EditorSide), h = rnd.Between(1, EditorSide);
        const int x = rnd.Between(0, EditorSide - w), y = rnd.Between(0, EditorSide - h);
        const int density = rnd.Between(1, 99);
        for (int r = y; r < y + h; ++r)
            for (int c = x; c < x + w; ++c) g.Cells[c][r] = rnd.Percent(density);
    } else if (kind <= 4) {  // a blob grown square by square from one seed
        const int target = rnd.Between(1, 150);
        std::vector<Square> blob{{rnd.Below(EditorSide), rnd.Below(EditorSide)}};
        g.Cells[blob[0].col][blob[0].row] = 1;
        for (int tries = 0; static_cast<int>(blob.size()) < target && tries < 20 * target; ++tries) {
            Square s = blob[rnd.Below(static_cast<int>(blob.size()))];
            (rnd.Percent(50) ? s.row : s.col) += rnd.Percent(50) ? 1 : -1;
            if (s.row < 0 || s.col < 0 || s.row >= EditorSide || s.col >= EditorSide || g.Cells[s.col][s.row]) continue;
            g.Cells[s.col][s.row] = 1;
            blob.push_back(s);
        }
    } else if (kind <= 7) {  // symmetric under a random group, moved to a random place
        const bool square = rnd.Percent(60);
        const int w = rnd.Between(1, EditorSide), h = square ? w : rnd.Between(1, EditorSide);
        static const int squareGroups[] = {2, 4, 2 | 4, 8, 16, 64, 128, 64 | 128, 254, 0};
        static const int otherGroups[] = {2, 4, 2 | 4, 8, 0};
        const int motions = square ? squareGroups[rnd.Below(10)] : otherGroups[rnd.Below(5)];
        EditGrid box;
        const int density = rnd.Between(5, 60);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) box.Cells[c][r] = rnd.Percent(density);
        Symmetrise(box, w, h, motions);
        const int x = rnd.Between(0, EditorSide - w), y = rnd.Between(0, EditorSide - h);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) g.Cells[x + c][y + r] = box.Cells[c][r];
    } else if (kind == 8) {  // a frame or a line, often against the grid's edges
        const int x0 = rnd.Percent(30) ? 0 : rnd.Below(EditorSide), y0 = rnd.Percent(30) ? 0 : rnd.Below(EditorSide);
        const int x1 = rnd.Percent(30) ? EditorSide - 1 : rnd.Between(x0, EditorSide - 1);
        const int y1 = rnd.Percent(30) ? EditorSide - 1 : rnd.Between(y0, EditorSide - 1);
        for (int r = y0; r <= y1; ++r)
            for (int c = x0; c <= x1; ++c) g.Cells[c][r] = r == y0 || r == y1 || c == x0 || c == x1;
    } else {  // one square, the full grid or nothing
        const int which = rnd.Below(4);
        if (which <= 1) g.Cells[rnd.Below(EditorSide)][rnd.Below(EditorSide)] = 1;
        if (which == 2)
            for (int r = 0; r < EditorSide; ++r)
                for (int c = 0; c < EditorSide; ++c) g.Cells[c][r] = 1;
    }
    return g;
}

using RandomBoards = EngineWithView;

TEST_F(RandomBoards, DrawingsCropToAClassifiedBoardThatAShortSearchStaysInside) {
    constexpr int Drawings = 4000;
    constexpr int64_t PlacementBound = 3000;
    Random rnd(20240611);
    std::map<std::string, int> seen;
    int64_t placements = 0, mostPlacements = 0;
    for (int n = 0; n < Drawings; ++n) {
        const EditGrid drawing = RandomDrawing(rnd);
        SCOPED_TRACE("drawing " + std::to_string(n) + ":\n" + DrawingText(drawing, EditorSide));

        CropDrawing(drawing, EditorSide);
        ASSERT_TRUE(GridHoldsDrawing(drawing, EditorSide));

        view.symmetry.clear();
        view.messages.clear();
        AnalyseSymmetry();
        const int mask = SymmetryMask(SquaresOf(drawing));
        const auto cls =
            std::find_if(std::begin(Classes), std::end(Classes), [&](const ClassOf& c) { return c.mask == mask; });
        ASSERT_NE(cls, std::end(Classes)) << "motions " << mask;
        ASSERT_TRUE(view.messages.empty()) << view.messages[0];
        ASSERT_EQ(view.symmetry, cls->text);
        ASSERT_EQ(OrientationCount[10], cls->orientations);
        ++seen[view.symmetry];

        BoundedHost host(PlacementBound);
        Solve(host);
        ASSERT_TRUE(SearchLeftAPlausibleGrid(host));
        placements += PlacementCount;
        mostPlacements = std::max(mostPlacements, PlacementCount);
    }
    // the kinds of drawing reach every class, the rare ones included
    EXPECT_EQ(seen.size(), 9u);
    std::printf("%d drawings, %lld placements (at most %lld in one search)\n", Drawings,
                static_cast<long long>(placements), static_cast<long long>(mostPlacements));
    for (const auto& [text, count] : seen) std::printf("  %5d  %s\n", count, text.c_str());
}

// A random board file: rows of '.', 'X' and blanks of random lengths, LF or
// CR LF line ends, now and then a stray byte or a row or column too many.
std::string RandomBoardText(Random& rnd) {
    const int lines = rnd.Between(0, 32);
    const int width = rnd.Between(1, 32);
    const int strayPercent = rnd.Percent(50) ? 0 : rnd.Between(1, 3);
    const bool crlf = rnd.Percent(50);
    std::string text;
    for (int line = 0; line < lines; ++line) {
        const int length = rnd.Percent(10) ? 0 : rnd.Between(0, width);
        for (int k = 0; k < length; ++k) {
            const int pick = rnd.Below(100);
            if (pick < strayPercent)
                text += static_cast<char>(rnd.Below(256));
            else
                text += pick < 55 ? '.' : pick < 80 ? 'X' : ' ';
        }
        if (line + 1 < lines || rnd.Percent(50)) text += crlf ? "\r\n" : "\n";
    }
    return text;
}

// What the reader should make of `text`: the squares, or the line of the
// first character that cannot be read (a stray byte, or anything but a blank
// beyond 29 columns or 29 rows). Lines end in LF, CR LF or a lone CR; a tab
// is a blank and "x" is "X". A text without squares is no board. A stray
// piece letter ("b" to "m") is a square of a piece in place, which a few
// stray bytes never make whole: the text reads, and the pieces are refused.
struct Reading {
    std::vector<Square> squares;
    int badLine = 0;  // 1-based; 0 when the text reads, -1 when it has no squares, -2 for a piece
};

Reading ReadByHand(const std::string& text) {
    Reading result;
    bool pieces = false;
    std::vector<std::string> rows(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            rows.emplace_back();
        } else {
            rows.back() += text[i];
        }
    }
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const std::string& s = rows[row];
        for (int col = 0; col < static_cast<int>(s.size()); ++col) {
            const char ch = s[col];
            if (ch == ' ' || ch == '\t') continue;
            const bool letter = ch >= 'b' && ch <= 'm';
            if ((ch != '.' && ch != 'X' && ch != 'x' && !letter) || col >= 29 || row >= 29) {
                result.badLine = row + 1;
                return result;
            }
            if (ch == '.' || letter) result.squares.push_back({row, col});
            if (letter) pieces = true;
        }
    }
    if (result.squares.empty())
        result.badLine = -1;
    else if (pieces)
        result.badLine = -2;
    return result;
}

TEST_F(RandomBoards, BoardFilesGiveTheirBoardOrOneErrorNamingTheBadLine) {
    constexpr int Files = 5000;
    Random rnd(7);
    int boards = 0, errors = 0;
    for (int n = 0; n < Files; ++n) {
        const std::string text = RandomBoardText(rnd);
        SCOPED_TRACE("file " + std::to_string(n) + ":\n" + text);
        const Reading expected = ReadByHand(text);
        EditGrid drawing;
        drawing.Cells[30][30] = 1;  // whatever the drawing held before must go
        std::string error;
        const bool ok = ParseBoardText(text, drawing, error);
        ASSERT_EQ(ok, expected.badLine == 0) << error;
        if (!ok) {
            ++errors;
            if (expected.badLine == -1) {
                ASSERT_EQ(error, "the board has no squares");
                continue;
            }
            if (expected.badLine == -2) {
                ASSERT_EQ(error.rfind("row ", 0), 0u) << error;
                ASSERT_NE(error.find(" not piece "), std::string::npos) << error;
                continue;
            }
            const std::string line = "line " + std::to_string(expected.badLine);
            ASSERT_EQ(error.rfind(line + ",", 0) == 0 || error.rfind(line + ":", 0) == 0, true) << error;
            ASSERT_EQ(error.find('\n'), std::string::npos) << error;
            continue;
        }
        ++boards;
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_EQ(SquaresOf(drawing).size(), expected.squares.size());
        CropDrawing(drawing, MaxBoardSide);
        ASSERT_TRUE(GridHoldsDrawing(drawing, 29));
        view.symmetry.clear();
        AnalyseSymmetry();
        ASSERT_TRUE(view.messages.empty());
        ASSERT_FALSE(view.symmetry.empty());
        // boards up to 29 rows: the fit tests from the last row read closest to the grid's end
        BoundedHost host(1000);
        Solve(host);
        ASSERT_TRUE(SearchLeftAPlausibleGrid(host));
    }
    // both outcomes are exercised in earnest
    EXPECT_GT(boards, Files / 4);
    EXPECT_GT(errors, Files / 4);
    std::printf("%d board files: %d boards, %d errors\n", Files, boards, errors);
}

}  // namespace
