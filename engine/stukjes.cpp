/*
 * Holds the current board as a grid of cells, the offsets of each piece in its orientations, and
 * the catalogue of boards, all in module variables. InitPieces fills the piece table and the
 * catalogue. LoadPuzzel then turns a catalogue entry into the grid, while CropDrawing does the
 * same straight from a drawing. AnalyseSymmetry works on whatever board the grid holds, so it has
 * to run after one of them, and it alone sets how many orientations piece 10 has. Nothing here
 * locks the shared variables.
 */
#include "stukjes.h"

#include <algorithm>
#include <iterator>

int32_t BoardCells[GridCells];
int8_t PiecesInPlace[GridCells];
int32_t BoardWidth;
int32_t BoardHeight;
int32_t LastAnchor;
// Pieces and orientations count from 1, so row 0 of either index is unused and the sizes are one
// larger than the counts.
int32_t PieceOffsets[PieceCount + 1][9][5];
int32_t OrientationCount[PieceCount + 1];
TPuzzelDef Puzzels[MaxPuzzels];
int32_t LastPuzzel = -1;

namespace {

EngineView* TheView = nullptr;

// There is no range check: a square outside the board's box but inside the grid is simply blocked
// again, which the figures may rely on.
void Block(int r, int c) { BoardCells[Cell(r, c)] = -1; }

void SetCaption(const std::string& text) {
    if (TheView) TheView->SetCaption(text);
}

}  // namespace

void SetEngineView(EngineView* view) { TheView = view; }
EngineView* GetEngineView() { return TheView; }

void SetOrientation(int32_t piece, int32_t orientation, int32_t o1, int32_t o2, int32_t o3, int32_t o4) {
    int32_t* e = PieceOffsets[piece][orientation];
    e[0] = 0;
    e[1] = o1;
    e[2] = o2;
    e[3] = o3;
    e[4] = o4;
}

// The last usable index is MaxPuzzels - 1, so the test comes before the increment. Squares is
// cleared because LoadPuzzel prefers it to the shape values whenever it holds anything.
void AddPuzzel(int32_t width, int32_t height, const std::string& name, int32_t s1, int32_t s2, int32_t s3, int32_t s4) {
    if (LastPuzzel >= MaxPuzzels - 1) return;
    ++LastPuzzel;
    TPuzzelDef& d = Puzzels[LastPuzzel];
    d.Width = width;
    d.Height = height;
    d.Name = name;
    d.Squares.clear();
    d.Shape[1] = s1;
    d.Shape[2] = s2;
    d.Shape[3] = s3;
    d.Shape[4] = s4;
}

// An offset is rows down times 30 plus columns right, so 29 is one row down and one column left.
// Piece 1's first orientation, 1 2 31 61, covers the anchor and two squares to its right, then the
// squares one and two rows below the middle one: a T.
void InitPieces() {
    struct Row {
        int piece, count;
        int offs[8][4];
    };
    // The orientations in the order the search tries them; piece 10 is left
    // to the symmetry analysis.
    // clang-format off
    static const Row table[] = {
        {1, 4, {{1, 2, 31, 61}, {30, 31, 32, 60}, {30, 59, 60, 61}, {28, 29, 30, 60}}},
        {2, 4, {{2, 30, 31, 32}, {1, 30, 60, 61}, {1, 2, 30, 32}, {1, 31, 60, 61}}},
        {3, 4, {{30, 60, 61, 62}, {1, 2, 30, 60}, {1, 2, 32, 62}, {30, 58, 59, 60}}},
        {4, 4, {{30, 31, 61, 62}, {1, 29, 30, 59}, {1, 31, 32, 62}, {29, 30, 58, 59}}},
        {5, 1, {{29, 30, 31, 60}}},
        {6, 8, {{28, 29, 30, 31}, {30, 60, 61, 90}, {1, 2, 3, 31}, {29, 30, 60, 90},
                {29, 30, 31, 32}, {30, 31, 60, 90}, {1, 2, 3, 32}, {30, 59, 60, 90}}},
        {7, 4, {{1, 31, 61, 62}, {28, 29, 30, 58}, {1, 30, 59, 60}, {30, 31, 32, 62}}},
        {8, 8, {{1, 29, 30, 60}, {29, 30, 31, 61}, {30, 31, 59, 60}, {30, 31, 32, 61},
                {1, 31, 32, 61}, {28, 29, 30, 59}, {29, 30, 60, 61}, {29, 30, 31, 59}}},
        {9, 2, {{1, 2, 3, 4}, {30, 60, 90, 120}}},
        {11, 8, {{1, 31, 32, 33}, {29, 30, 59, 89}, {1, 2, 32, 33}, {30, 59, 60, 89},
                 {1, 2, 29, 30}, {30, 31, 61, 91}, {1, 28, 29, 30}, {30, 60, 61, 91}}},
        {12, 8, {{1, 30, 31, 60}, {1, 2, 31, 32}, {29, 30, 59, 60}, {1, 30, 31, 32},
                 {1, 30, 31, 61}, {1, 29, 30, 31}, {30, 31, 60, 61}, {1, 2, 30, 31}}},
    };
    // clang-format on
    for (const Row& row : table) {
        OrientationCount[row.piece] = row.count;
        for (int o = 0; o < row.count; ++o) {
            const int* f = row.offs[o];
            SetOrientation(row.piece, o + 1, f[0], f[1], f[2], f[3]);
        }
    }

    // Entries beyond the built-in ones hold nothing, boards added since the
    // last initialisation included.
    for (TPuzzelDef& d : Puzzels) d = TPuzzelDef{};
    // Must come before the first AddPuzzel, which increments it, so that the catalogue starts at
    // index 0 even when this runs again.
    LastPuzzel = -1;
    // clang-format off
    AddPuzzel(20, 20, "20x20 rectangle",      0, 0, 0, 0);
    AddPuzzel( 3, 20, "3x20 rectangle",       0, 0, 0, 0);
    AddPuzzel( 4, 15, "4x15 rectangle",       0, 0, 0, 0);
    AddPuzzel( 5, 12, "5x12 rectangle",       0, 0, 0, 0);
    AddPuzzel( 6, 10, "6x10 rectangle",       0, 0, 0, 0);
    // The shape values are cell indices: 94 = 3 * 30 + 3 + 1 is row 3, column 3, and with 95, 124
    // and 125 it makes the middle 2 x 2, leaving 60 of the 64 squares.
    AddPuzzel( 8,  8, "8x8 hole in middle",   94, 95, 124, 125);
    AddPuzzel( 8,  8, "8x8 without corners",  1, 8, 211, 218);
    AddPuzzel( 7,  9, "7x9 with 3 holes",     93, 124, 155, 0);
    // From here on the first shape value is a figure code, which picks an entry of Figures.
    AddPuzzel( 7, 12, "Large hook",           -1, 0, 0, 0);
    AddPuzzel( 9, 16, "Holy cross",           -2, 0, 0, 0);
    AddPuzzel(10, 10, "Rhomb",                -3, 0, 0, 0);
    AddPuzzel(11, 10, "Rhomp missing corner", -8, 0, 0, 0);
    AddPuzzel( 9,  9, "Sloping haert",        -4, 0, 0, 0);
    AddPuzzel(10, 10, "short mill",           -5, 0, 0, 0);
    AddPuzzel(10, 10, "Sloping thing",        -6, 0, 0, 0);
    AddPuzzel(12, 12, "Sloping rectangle",    -7, 0, 0, 0);
    AddPuzzel( 7, 10, "Halter",               -9, 0, 0, 0);
    AddPuzzel( 8,  9, "House",                -10, 0, 0, 0);
    AddPuzzel(10, 10, "Staircase",            -11, 0, 0, 0);
    // clang-format on
}

namespace {

// Takes 6 rows of 4 squares out of the 7 x 12 box: 84 - 24 = 60 remain.
void BlockLargeHook() {
    for (int r = 3; r <= 8; ++r)
        for (int c = 0; c <= 3; ++c) Block(r, c);
}

// Rows 5 to 7 keep their full width as the arms. The other 13 rows lose three squares at each
// side, and the six single squares below narrow rows 0, 14 and 15 to one: 144 - 78 - 6 = 60.
void BlockHolyCross() {
    for (int r = 0; r <= 15; ++r) {
        if (r >= 5 && r <= 7) continue;
        for (int k = 1; k <= 3; ++k) {
            Block(r, k - 1);
            Block(r, 9 - k);
        }
    }
    Block(0, 3);
    Block(0, 5);
    Block(14, 3);
    Block(14, 5);
    Block(15, 3);
    Block(15, 5);
}

// Cuts the same triangle of 4 + 3 + 2 + 1 squares from each corner, leaving 100 - 40 = 60.
void BlockRhomb() {
    for (int r = 0; r <= 3; ++r)
        for (int c = 0; c <= 3 - r; ++c) {
            Block(r, c);
            Block(r, 9 - c);
            Block(9 - r, c);
            Block(9 - r, 9 - c);
        }
}

void BlockSlopingHaert() {
    for (int r = 0; r <= 3; ++r)
        for (int c = 0; c <= 3; ++c) Block(r, c);
    Block(0, 4);
    Block(0, 8);
    Block(4, 0);
    Block(8, 0);
    Block(8, 8);
}

// The four calls are one 2 x 5 bar carried round by quarter turns, so the board keeps its rotation
// symmetry but has no mirror. The bars don't overlap: 100 - 40 = 60 squares remain.
void BlockShortMill() {
    for (int a = 0; a <= 4; ++a)
        for (int b = 0; b <= 1; ++b) {
            Block(b, a);
            Block(9 - b, 9 - a);
            Block(a, 9 - b);
            Block(9 - a, b);
        }
}

// The first loop cuts a 2 x 2 from each corner, the second a 2 x 3 notch from each side. Swapping
// row and column, or turning by a half, maps the notches onto each other, so the board is
// symmetrical over both diagonals.
void BlockSlopingThing() {
    for (int a = 0; a <= 1; ++a)
        for (int b = 0; b <= 1; ++b) {
            Block(b, a);
            Block(9 - b, 9 - a);
            Block(a, 9 - b);
            Block(9 - a, b);
        }
    for (int a = 5; a <= 7; ++a)
        for (int b = 0; b <= 1; ++b) {
            Block(b, a);
            Block(9 - b, 9 - a);
            Block(a, b);
            Block(9 - a, 9 - b);
        }
}

// Small triangles of 6 squares go at the top left and bottom right, large ones of 36 at the other
// two corners. They don't meet: in row 0 columns 0 to 2 and 4 to 11 are blocked and column 3 stays
// free.
void BlockSlopingRectangle() {
    for (int r = 0; r <= 2; ++r)
        for (int c = 0; c <= 2 - r; ++c) {
            Block(r, c);
            Block(11 - r, 11 - c);
        }
    for (int r = 0; r <= 7; ++r)
        for (int c = 0; c <= 7 - r; ++c) {
            Block(r, 11 - c);
            Block(11 - r, c);
        }
}

// Row 10 lies below the board, blocked already.
void BlockRhompMissingCorner() {
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c <= 4 - r; ++c) {
            Block(r, c);
            Block(r, 10 - c);
            Block(10 - r, c);
            Block(10 - r, 10 - c);
        }
}

void BlockHalter() {
    for (int r = 4; r <= 5; ++r)
        for (int c : {0, 1, 3, 5, 6}) Block(r, c);
}

void BlockHouse() {
    for (int r = 0; r <= 2; ++r)
        for (int c = 0; c <= 2 - r; ++c) {
            Block(r, c);
            Block(r, 7 - c);
        }
}

// Each step is two rows high and ends two columns further right than the one above; rows 8 and 9
// stay whole.
void BlockStaircase() {
    for (int k = 0; k <= 3; ++k)
        for (int r = 2 * k; r <= 2 * k + 1; ++r)
            for (int c = 2 + 2 * k; c <= 9; ++c) Block(r, c);
}

// The fixed figures' blocked squares, by shape code -1, -2, ...
void (*const Figures[])() = {
    BlockLargeHook,        BlockHolyCross,          BlockRhomb,  BlockSlopingHaert, BlockShortMill, BlockSlopingThing,
    BlockSlopingRectangle, BlockRhompMissingCorner, BlockHalter, BlockHouse,        BlockStaircase};

void ApplyShapeCode(int code) {
    // Code -1 is entry 0 and -11 entry 10, so the order of Figures must match the codes given in
    // InitPieces. Any other code leaves the grid as it is.
    if (code <= -1 && code >= -static_cast<int>(std::size(Figures))) Figures[-code - 1]();
}

}  // namespace

void LoadPuzzel(const TPuzzelDef& Def) {
    SetCaption(Def.Name);
    std::fill(std::begin(PiecesInPlace), std::end(PiecesInPlace), 0);
    BoardWidth = Def.Width;
    BoardHeight = Def.Height;
    // Blocks the whole grid first, so that column 29, index 0 and the rows below the board are
    // walls whatever board was loaded before; only the box is then freed.
    std::fill(std::begin(BoardCells), std::end(BoardCells), -1);
    for (int r = 0; r < BoardHeight; ++r)
        for (int c = 0; c < BoardWidth; ++c) BoardCells[Cell(r, c)] = 0;
    const int s1 = Def.Shape[1];
    // A drawn board's squares override its shape values. A value of 0 blocks the square, 1 leaves
    // it free, and 2 to 13 also records piece 1 to 12 in PiecesInPlace while the grid cell itself
    // stays 0.
    if (!Def.Squares.empty()) {
        for (int r = 0; r < BoardHeight; ++r)
            for (int c = 0; c < BoardWidth; ++c)
                if (const uint8_t v = Def.Squares[static_cast<size_t>(r) * BoardWidth + c]; !v)
                    Block(r, c);
                else if (v >= 2 && v <= PieceCount + 1)
                    PiecesInPlace[Cell(r, c)] = static_cast<int8_t>(v - 1);
    } else if (s1 >= 0 && s1 <= 199) {
        // Zero means no square, as cell 0 is never on the board, so four zeros give the plain
        // rectangle. Only Shape[1] has to lie in 0..199 to get here; the others may be larger,
        // such as 211 and 218 for the lower corners of the 8 x 8 board.
        for (int k = 1; k <= 4; ++k)
            if (Def.Shape[k] > 0) BoardCells[Def.Shape[k]] = -1;
    } else if (s1 >= -11 && s1 <= -1) {
        ApplyShapeCode(s1);
    }
}

const char* YesNoText(bool Flag) { return Flag ? "Ja" : "Nee"; }

// The order matters, because a class with a count below 8 uses the first entries unless it writes
// its own. The first four have the foot of the L in their lowest row, the last four in their
// highest; the first two are one upright and one lying.
const int32_t DefaultOffsetsOfPiece10[8][4] = {
    {30, 60, 90, 91}, {1, 2, 3, 30},     {30, 60, 89, 90}, {1, 2, 3, 33},
    {30, 31, 32, 33}, {27, 28, 29, 30}, {1, 31, 61, 91},  {1, 30, 60, 90},
};

// Rewrites all eight entries, since some symmetry classes overwrite the first few and would
// otherwise leave them behind for the next board.
void SetDefaultOrientationsOfPiece10() {
    for (int o = 1; o <= 8; ++o) {
        const int32_t* d = DefaultOffsetsOfPiece10[o - 1];
        SetOrientation(10, o, d[0], d[1], d[2], d[3]);
    }
}

/*
 * Why the board's symmetry limits piece 10.
 *
 * If a symmetry of the board maps one tiling onto another, both are the same
 * solution seen from another side. Piece 10 (the L) has eight orientations,
 * and every symmetry of the board moves it to a different one, so keeping only
 * one orientation per orbit of the board's symmetry group picks exactly one
 * tiling out of each class: 1 for the full square group (8 elements), 2 for a
 * rectangle or the groups of order 4, 4 for a single mirror or the half turn,
 * and all 8 when the board has no symmetry. The subsets below are chosen so
 * that no two kept orientations are images of each other.
 */
void AnalyseSymmetry() {
    // Turns squares covered by a piece back into free ones, so that the comparisons below see the
    // board's shape and not a tiling. PiecesInPlace is not looked at, so pieces in place don't
    // lower the symmetry found.
    for (int32_t& v : BoardCells)
        if (v != -1) v = 0;

    const int W = BoardWidth;
    const int H = BoardHeight;
    // Squares outside the box read as blocked. On a board 3 wide and 20 high, the free square at
    // row 3, column 0 has its diagonal image at row 0, column 3, outside the box, so that symmetry
    // is ruled out without reading another cell by mistake.
    auto at = [&](int r, int c) -> int32_t {
        if (r < 0 || r >= H || c < 0 || c >= W) return -1;
        return BoardCells[Cell(r, c)];
    };

    // Each symmetry is assumed until one square differs from its image. RotKwart sends row r,
    // column c to row H - 1 - c, column r; DiagBackward swaps row and column, and DiagForward
    // mirrors in the other diagonal.
    bool UpDown = true, LeftRight = true, RotHalf = true, RotKwart = true, DiagForward = true, DiagBackward = true;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            const int32_t v = at(r, c);
            if (UpDown && v != at(H - 1 - r, c)) UpDown = false;
            if (LeftRight && v != at(r, W - 1 - c)) LeftRight = false;
            if (RotHalf && v != at(H - 1 - r, W - 1 - c)) RotHalf = false;
            if (RotKwart && v != at(H - 1 - c, r)) RotKwart = false;
            if (DiagForward && v != at(H - 1 - c, W - 1 - r)) DiagForward = false;
            if (DiagBackward && v != at(c, r)) DiagBackward = false;
        }

    SetDefaultOrientationsOfPiece10();

    std::string text;
    // RotKwart needs no test here: on a square box a quarter turn made twice is a half turn, so it
    // can't hold without RotHalf.
    if (!UpDown && !LeftRight && !DiagForward && !DiagBackward && !RotHalf) {
        text = "Fully asymmetrical";
        OrientationCount[10] = 8;
    } else if (UpDown && LeftRight && DiagForward && DiagBackward && RotKwart) {
        text = "Fully symmetrical (e.g. square)";
        OrientationCount[10] = 1;
    } else if (UpDown && LeftRight && !DiagForward && !DiagBackward && !RotKwart) {
        text = "Horizontally en vertically symm. (e.g. rectangle)";
        // The default entries 1 and 2 serve: neither the mirrors nor the half turn of a rectangle
        // make an upright L a lying one.
        OrientationCount[10] = 2;
    } else if ((DiagForward && DiagBackward && !UpDown && !LeftRight && !RotKwart) ||
               (RotKwart && !UpDown && !LeftRight && !DiagForward && !DiagBackward)) {
        // The default entry 2 is a quarter turn of entry 1, so on a mill the two would count the
        // same solutions twice. The pair set here is an upright L and its left-right mirror image,
        // which neither the quarter turns nor the diagonal mirrors carry into each other, so it
        // suits both classes.
        text = RotKwart ? "rotation-symmetrical (e.g. mill)" : "symmetrical over both diagonals";
        OrientationCount[10] = 2;
        SetOrientation(10, 1, 30, 60, 90, 91);
        SetOrientation(10, 2, 30, 60, 89, 90);
    } else if (RotHalf && !UpDown && !LeftRight && !RotKwart && !DiagForward && !DiagBackward) {
        // A half turn moves the foot of the L from the lowest row to the highest, so the first
        // four defaults hold one of each pair. The same four serve the up-down mirror in the next
        // case.
        text = "Point-symmetrical only";
        OrientationCount[10] = 4;
    } else if (UpDown && !LeftRight && !RotHalf && !RotKwart && !DiagForward && !DiagBackward) {
        text = "Vertically symmetrical only";
        OrientationCount[10] = 4;
    } else if ((DiagForward != DiagBackward) && !UpDown && !LeftRight && !RotHalf && !RotKwart) {
        // Mirroring in a diagonal makes every upright L a lying one, so the four upright
        // orientations are kept.
        text = "symmetrical over ONE diagonal";
        OrientationCount[10] = 4;
        SetOrientation(10, 1, 30, 60, 90, 91);
        SetOrientation(10, 2, 30, 60, 89, 90);
        SetOrientation(10, 3, 1, 31, 61, 91);
        SetOrientation(10, 4, 1, 30, 60, 90);
    } else if (LeftRight && !UpDown && !RotHalf && !RotKwart && !DiagForward && !DiagBackward) {
        // The first four defaults contain left-right mirror pairs (1 with 3, 2 with 4), so four
        // others are written: one from each pair, two upright and two lying.
        text = "Horizontally symmetrical only";
        OrientationCount[10] = 4;
        SetOrientation(10, 1, 30, 60, 90, 91);
        SetOrientation(10, 2, 1, 2, 3, 30);
        SetOrientation(10, 3, 30, 31, 32, 33);
        SetOrientation(10, 4, 1, 31, 61, 91);
    } else if (TheView) {
        // No class fits (only for odd boards that do not touch all four edges
        // of their box); show the raw results and leave piece 10's count alone.
        const std::pair<const char*, bool> results[] = {
            {"UpDown=", UpDown},     {"LeftRight=", LeftRight},     {"RotHalf=", RotHalf},
            {"RotKwart=", RotKwart}, {"DiagForward=", DiagForward}, {"DiagBackward=", DiagBackward},
        };
        for (const auto& [name, flag] : results) TheView->Announce(std::string(name) + YesNoText(flag));
    }

    // The text is empty when no class fitted, which clears the class shown for an earlier board.
    if (TheView) TheView->SetSymmetryText(text);
}

namespace {

// Whether the drawing's square (col, row) is set; anything beyond the drawing
// or beyond `limit` reads as clear.
bool DrawingSet(const EditGrid& drawing, int limit, int col, int row) {
    // The bounds come first so that the array is never indexed outside its 31 x 31 cells; callers
    // may therefore ask for squares past the drawing.
    return col >= 0 && row >= 0 && col < EditGrid::Size && row < EditGrid::Size && col < limit && row < limit &&
           drawing.Cells[col][row] != 0;
}

}  // namespace

// Finds the first and last row holding a square, then the first and last column within those rows.
// It doesn't touch the grid, so it can serve both the current board and a catalogue entry.
CropBox FindCropBox(const EditGrid& drawing, int limit) {
    auto set = [&](int col, int row) { return DrawingSet(drawing, limit, col, row); };
    auto rowHasSquare = [&](int row, int fromCol, int toCol) {
        for (int c = fromCol; c <= toCol; ++c)
            if (set(c, row)) return true;
        return false;
    };

    int top = limit;
    for (int r = 0; r < limit; ++r)
        if (rowHasSquare(r, 0, limit - 1)) {
            top = r;
            break;
        }
    // Here h is the distance from the top row to the last one, not the height, hence the + 1 on
    // return. With limit 22 and squares in rows 2 to 5, it starts at 20, where row 22 reads as
    // clear, and falls to 3, for a height of 4. An empty drawing has top 22 and h 0, which gives
    // the 1 x 1 box.
    int h = limit - top;
    while (h >= 1 && !rowHasSquare(top + h, 0, limit - 1)) --h;

    auto columnHasSquare = [&](int col) {
        for (int r = top; r <= top + h; ++r)
            if (set(col, r)) return true;
        return false;
    };
    int left = limit;
    for (int c = 0; c < limit; ++c)
        if (columnHasSquare(c)) {
            left = c;
            break;
        }
    int w = limit - left;
    while (w >= 1 && !columnHasSquare(left + w)) --w;
    return {left, top, w + 1, h + 1};
}

void CropDrawing(const EditGrid& drawing, int limit) {
    const CropBox box = FindCropBox(drawing, limit);
    BoardHeight = box.Height;
    BoardWidth = box.Width;
    std::fill(std::begin(BoardCells), std::end(BoardCells), -1);
    // Only set squares are freed, so clear ones inside the box keep the -1 of the fill above.
    for (int r = 0; r < BoardHeight; ++r)
        for (int c = 0; c < BoardWidth; ++c)
            if (DrawingSet(drawing, limit, box.Left + c, box.Top + r)) BoardCells[Cell(r, c)] = 0;
    std::fill(std::begin(PiecesInPlace), std::end(PiecesInPlace), 0);
    for (int r = 0; r < BoardHeight; ++r)
        for (int c = 0; c < BoardWidth; ++c)
            if (DrawingSet(drawing, limit, box.Left + c, box.Top + r)) {
                const uint8_t v = drawing.Cells[box.Left + c][box.Top + r];
                // The drawing stores piece p as 1 + p, so 2 to 13 become 1 to 12; a plain square,
                // 1, leaves the 0 set above.
                if (v >= 2 && v <= PieceCount + 1) PiecesInPlace[Cell(r, c)] = static_cast<int8_t>(v - 1);
            }
}

// The index is not checked, so it must be that of an existing entry. Neither the name nor the
// board now in the grid changes.
void SetDrawnPuzzel(int32_t index, const EditGrid& drawing, int limit) {
    const CropBox box = FindCropBox(drawing, limit);
    TPuzzelDef& d = Puzzels[index];
    d.Width = box.Width;
    d.Height = box.Height;
    std::fill(std::begin(d.Shape), std::end(d.Shape), 0);
    // The box is at least 1 x 1, so Squares is never empty afterwards, and LoadPuzzel reads it
    // rather than the zeroed shape values even for an empty drawing.
    d.Squares.assign(static_cast<size_t>(box.Width) * box.Height, 0);
    for (int r = 0; r < box.Height; ++r)
        for (int c = 0; c < box.Width; ++c)
            d.Squares[static_cast<size_t>(r) * box.Width + c] =
                DrawingSet(drawing, limit, box.Left + c, box.Top + r) ? drawing.Cells[box.Left + c][box.Top + r] : 0;
}

int32_t AddDrawnPuzzel(const std::string& name, const EditGrid& drawing, int limit) {
    // Tested here as well because AddPuzzel returns silently when full, and SetDrawnPuzzel would
    // then overwrite the last entry. The zero width and height passed on are placeholders it
    // replaces.
    if (LastPuzzel >= MaxPuzzels - 1) return -1;
    AddPuzzel(0, 0, name, 0, 0, 0, 0);
    SetDrawnPuzzel(LastPuzzel, drawing, limit);
    return LastPuzzel;
}

// Counts over the whole grid, which works because loading a board leaves every cell outside it at
// -1. Before the first load all 1000 cells are 0 and are counted. Squares under pieces in place
// count as free.
int CountFreeSquares() { return static_cast<int>(std::count(std::begin(BoardCells), std::end(BoardCells), 0)); }
