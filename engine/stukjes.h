// The puzzle engine's data: the board grid, the piece table, the catalogue of
// boards and the symmetry analysis. Plain C++, no Qt: the windows reach it
// through the module variables below and give it back a tiny EngineView.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/*
 * The board grid.
 *
 * The board square in row r and column c (both from 0 at the top left) is
 * cell r * 30 + c + 1. Rows lie end to end, 30 cells each, so a step of +1
 * reaches the right neighbour and +30 the one below. Column 29 (every index
 * that is a multiple of 30) and index 0 are never squares: they stay -1 and
 * act as the wall between the right end of one row and the left end of the
 * next. Every piece offset is either 1..4 (further right in the anchor's row)
 * or 27..120 (lower rows), and every pentomino is edge-connected, so a piece
 * that would run off the right edge and come back on the left of another row
 * must cover a column-29 cell and fails the fit test. Rows from BoardHeight on
 * are blocked too, which keeps pieces from falling off the bottom. That is why
 * a board has at most 29 columns, and at most 29 rows: a fit test from the
 * last row reads up to 120 cells further on, still inside the 1000.
 *
 * Cell values: -1 blocked, 0 free, 1..12 the piece covering the square.
 */
constexpr int RowStride = 30;
constexpr int GridCells = 1000;
constexpr int MaxBoardSide = 29;

// The cell index of the square in row r, column c (both from 0).
constexpr int32_t Cell(int r, int c) { return r * RowStride + c + 1; }

extern int32_t BoardCells[GridCells];
extern int32_t BoardWidth;   // columns of the board's bounding box
extern int32_t BoardHeight;  // rows of the board's bounding box
extern int32_t LastAnchor;   // BoardHeight * 30: the search scans 1 .. LastAnchor-1

// The orientation table, numbered from 1: PieceOffsets[piece][orientation][k].
// Element 0 is the anchor (the piece's first square in reading order), the
// other four are ascending offsets from it.
constexpr int PieceCount = 12;
extern int32_t PieceOffsets[PieceCount + 1][9][5];
extern int32_t OrientationCount[PieceCount + 1];

// Stores offsets 0, o1..o4 for one orientation; touches no count.
void SetOrientation(int32_t piece, int32_t orientation, int32_t o1, int32_t o2, int32_t o3, int32_t o4);

// Fills the piece table (all but piece 10, which belongs to the symmetry
// analysis) and then the catalogue. Called once from main before any window.
void InitPieces();

// One catalogue entry. Shape[1] in 0..199: up to four blocked cell indices;
// -11..-1: one of the fixed figures; anything else: the plain rectangle.
struct TPuzzelDef {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Shape[5] = {0, 0, 0, 0, 0};  // Shape[1]..Shape[4]
    std::string Name;
    // A board drawn elsewhere (a board file): Width * Height values row by
    // row, 1 a square, 0 none and 1 + p a square covered by piece p in place
    // (as in EditGrid), in place of the Shape values. Empty for the built-in
    // entries.
    std::vector<uint8_t> Squares;
};

constexpr int MaxPuzzels = 51;
extern TPuzzelDef Puzzels[MaxPuzzels];
extern int32_t LastPuzzel;  // -1 while the catalogue is empty

// Appends an entry; silently ignored once the catalogue is full.
void AddPuzzel(int32_t width, int32_t height, const std::string& name, int32_t s1, int32_t s2, int32_t s3, int32_t s4);

// Rebuilds the whole grid from an entry and sets the window caption to its name.
void LoadPuzzel(const TPuzzelDef& Def);

// Clears placed pieces, classifies the board's symmetry, shows the class text
// and gives piece 10 the orientations of that class.
void AnalyseSymmetry();

// Piece 10's eight orientations in their default order: offsets 1..4 of
// each, its first square being 0.
extern const int32_t DefaultOffsetsOfPiece10[8][4];
// Writes piece 10's eight orientations into its entries 1..8 (count untouched).
// With OrientationCount[10] = 8 the search lists every tiling, unreduced.
void SetDefaultOrientationsOfPiece10();

// "Ja" or "Nee".
const char* YesNoText(bool Flag);

// A drawing on a square grid, indexed [column][row] as the editor keeps it:
// 0 no square, 1 a square, 1 + p a square covered by piece p already in
// place (2..13). Only the first `limit` columns and rows are ever set; the
// rest reads as clear, which the crop relies on when it looks one past the
// end.
struct EditGrid {
    static constexpr int Size = 31;
    uint8_t Cells[Size][Size] = {};
};

// Writes the bounding box of the set squares into the grid as the new board:
// clear squares inside the box become blocked, an empty drawing gives a 1 x 1
// board whose only square is blocked. The pieces in place go to
// PiecesInPlace; their squares are free squares of the grid. `limit` is the
// drawing's side (22 for the editor, 29 for board files), at most 29.
void CropDrawing(const EditGrid& drawing, int limit);

// The rectangle CropDrawing keeps of a drawing, in the drawing's columns and
// rows: a 1 x 1 box at (limit, limit) for an empty drawing.
struct CropBox {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};
CropBox FindCropBox(const EditGrid& drawing, int limit);

// Appends an entry for a drawing, cropped as CropDrawing crops it, named
// `name`; LoadPuzzel then gives the same board as CropDrawing. Returns its
// index, or -1 when the catalogue is full.
int32_t AddDrawnPuzzel(const std::string& name, const EditGrid& drawing, int limit);
// Makes entry `index` hold the drawing instead of what it held; its name stays.
void SetDrawnPuzzel(int32_t index, const EditGrid& drawing, int limit);

// The few things the engine tells the window outside a search. A headless
// program leaves them unset and nothing is shown.
class EngineView {
public:
    virtual ~EngineView() = default;
    virtual void SetCaption(const std::string& text) = 0;       // main window caption
    virtual void SetSymmetryText(const std::string& text) = 0;  // lblSyms
    virtual void Announce(const std::string& text) = 0;      // modal box with OK
};

// The view in use, or nullptr. Not owned.
void SetEngineView(EngineView* view);
EngineView* GetEngineView();

// The pieces already in place on the board in the grid, as a board file or
// the editor sets them: the piece on each cell (1..12), 0 where none stands.
// Their squares are free squares of the grid like any other (the grid holds
// -1 and 0 between searches); a search of the completions (completions.h)
// keeps them covered. Every load of a board sets it, to none for a
// catalogue board.
extern int8_t PiecesInPlace[GridCells];

// Number of free (0) cells in the grid.
int CountFreeSquares();
