// Pictures of solutions for saving, copying and printing: one solution as PNG
// or SVG, and sheets of every solution as PDF, SVG or PNG. Drawn with Qt's
// painting classes only, without any window, so that the window program and
// quintaro-solve write the same pictures.
//
// The rules are those of the window's solution picture: 20 units a square
// plus a one-unit black frame, the window's colours by cell value, a black
// line of one unit wherever two neighbouring squares hold different values,
// blocked squares white. PNG pictures are the window's pixels made larger,
// each pixel a block of pixels; SVG and PDF draw the same shapes as vectors.
#pragma once

#include <QImage>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <functional>

class QPainter;
class QPagedPaintDevice;
class SolutionList;

// A board as the grid lays it out: GridCells values, the square in row r and
// column c at r * 30 + c + 1; -1 blocked, 0 free, 1..12 a piece.
struct BoardPicture {
    int32_t Width = 0;
    int32_t Height = 0;
    const int32_t* Cells = nullptr;
};

enum class PictureFormat { Unknown, Png, Svg, Pdf };

// The format named by the file name's extension, in any case.
PictureFormat PictureFormatOf(const QString& path);

// Colours by cell value, as the window paints them: 0 a free square (white),
// 1..12 the pieces.
extern const QRgb PictureColours[13];

// How much larger than the window's picture a saved or copied PNG is.
constexpr int PictureScale = 2;

// The window's picture of the board, every pixel a `scale` x `scale` block.
QImage SolutionImage(const BoardPicture& board, int scale = PictureScale);

// Draws the board as vectors into the rectangle (0, 0) .. (Width * 20 + 2,
// Height * 20 + 2) of the painter's coordinates.
void PaintSolution(QPainter& painter, const BoardPicture& board);

// Writes one picture, PNG or SVG by the extension. On failure returns false
// with the reason in `error`, and leaves no partly written file behind.
bool SavePicture(const QString& path, const BoardPicture& board, QString& error);

// Columns of a sheet when none are asked for: about 60 squares across.
int DefaultSheetColumns(int32_t boardWidth);

// Columns of a one-picture sheet (SVG, PNG) when none are asked for: about as
// wide as tall, and never fewer than the default nor more than the pictures.
int SquareSheetColumns(const SolutionList& solutions);

// Writes every solution of the list on a grid of small numbered pictures,
// `columns` wide (0: DefaultSheetColumns for PDF, SquareSheetColumns for the
// others): PDF with as many A4 pages as needed, or one SVG or PNG. On failure
// returns false with the reason in `error`; the file is written as an
// OutputFile, so a failure leaves the old one as it was.
// A PDF page has a heading in its top margin: `title` (the board's name),
// the number of solutions and the page's number. A PNG sheet is at least
// 1600 pixels wide.
bool SaveSheet(const QString& path, const SolutionList& solutions, int columns, QString& error,
               const QString& title = {});

// Called after each picture of a sheet with the number drawn and the total;
// returning false stops the drawing.
using SheetStep = std::function<bool(int drawn, int total)>;

enum class SheetResult { Written, Failed, Stopped };

// SaveSheet, told of every picture drawn and stopped when `step` says so:
// then the old file is kept and the result is Stopped. PDF and SVG are
// written as they are drawn, in memory that does not grow with the number
// of solutions; a PNG sheet too large to keep in memory is refused.
SheetResult DrawSheetFile(const QString& path, const SolutionList& solutions, int columns, const SheetStep& step,
                          QString& error, const QString& title = {});

// Draws the sheet on a device of pages (a PDF writer, a printer) through a
// painter already begun on it, starting a new page whenever one is full.
// Returns the number of pages.
int PaintSheetPages(QPainter& painter, QPagedPaintDevice& device, const SolutionList& solutions, int columns,
                    const QString& title = {});

// Pages the sheet takes on a page of `pageWidth` x `pageHeight` (any unit).
int SheetPageCount(const SolutionList& solutions, int columns, double pageWidth, double pageHeight);
