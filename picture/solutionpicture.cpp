#include "solutionpicture.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <vector>

#include "solutionlist.h"
#include "stukjes.h"

// clang-format off
const QRgb PictureColours[13] = {
    qRgb(255, 255, 255),  // 0 free: white
    qRgb(  0, 255, 255),  // aqua
    qRgb(  0,   0, 255),  // blue
    qRgb(128, 128, 128),  // grey
    qRgb(255,   0, 255),  // fuchsia
    qRgb(  0, 128,   0),  // green
    qRgb(  0, 255,   0),  // lime
    qRgb(192, 192, 192),  // silver
    qRgb(128,   0,   0),  // maroon
    qRgb(128,   0, 128),  // purple
    qRgb(255,   0,   0),  // red
    qRgb(255, 255,   0),  // yellow
    qRgb(  0,   0, 128),  // navy
};
// clang-format on

namespace {

constexpr int Square = 20;
constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb White = qRgb(255, 255, 255);

int PictureWidth(const BoardPicture& b) { return b.Width * Square + 2; }
int PictureHeight(const BoardPicture& b) { return b.Height * Square + 2; }

int32_t Cell(const BoardPicture& b, int r, int c) { return b.Cells[r * RowStride + c + 1]; }

// A blocked square is drawn white, as the window's white hatch on white.
QRgb ColourOf(int32_t value) { return PictureColours[value >= 1 && value <= PieceCount ? value : 0]; }

/*
 * The sheet: pictures in rows of `columns`, each under its number, laid out
 * in the units of one picture (20 a square). Every cell of the grid is as
 * large as one picture with its number and a gap.
 */
constexpr double SheetGap = 16;
constexpr double LabelHeight = 26;
constexpr int LabelPixels = 18;

struct SheetGeometry {
    int columns = 1;
    int rows = 0;
    double cellWidth = 0;
    double cellHeight = 0;
    double Width() const { return columns * cellWidth + SheetGap; }
    double Height(int rowCount) const { return rowCount * cellHeight + SheetGap; }
};

SheetGeometry Geometry(const SolutionList& solutions, int columns) {
    SheetGeometry g;
    g.columns = std::max(1, columns > 0 ? columns : DefaultSheetColumns(solutions.Width()));
    g.rows = (solutions.Count() + g.columns - 1) / g.columns;
    g.cellWidth = solutions.Width() * Square + 2 + SheetGap;
    g.cellHeight = LabelHeight + solutions.Height() * Square + 2 + SheetGap;
    return g;
}

// Draws the solutions first .. last (from 1) in rows from the painter's
// origin, in sheet units.
void PaintSheetRows(QPainter& painter, const SolutionList& solutions, const SheetGeometry& g, int first, int last) {
    std::vector<int32_t> cells(GridCells);
    const BoardPicture board{solutions.Width(), solutions.Height(), cells.data()};
    QFont font = painter.font();
    font.setPixelSize(LabelPixels);
    painter.setFont(font);
    for (int n = first; n <= last; ++n) {
        const int k = n - first;
        const double x = SheetGap / 2 + (k % g.columns) * g.cellWidth;
        const double y = SheetGap / 2 + (k / g.columns) * g.cellHeight;
        painter.setPen(QColor(Black));
        painter.drawText(QRectF(x, y, g.cellWidth - SheetGap, LabelHeight), Qt::AlignCenter, QString::number(n));
        solutions.CopyTo(n, cells.data());
        painter.save();
        painter.translate(x, y + LabelHeight);
        PaintSolution(painter, board);
        painter.restore();
    }
}

bool Fail(QString& error, const QString& reason) {
    error = reason;
    return false;
}

}  // namespace

PictureFormat PictureFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "png") return PictureFormat::Png;
    if (suffix == "svg") return PictureFormat::Svg;
    if (suffix == "pdf") return PictureFormat::Pdf;
    return PictureFormat::Unknown;
}

QImage SolutionImage(const BoardPicture& board, int scale) {
    const int PW = PictureWidth(board), PH = PictureHeight(board);
    QImage image(PW, PH, QImage::Format_RGB32);
    image.fill(White);
    auto line = [&image](int x0, int y0, int x1, int y1) {  // pixels x0..x1, y0..y1, both included
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) image.setPixel(x, y, Black);
    };
    // The window's pass: each square, then its lines to the left and above,
    // which lie on squares painted before it.
    for (int r = 0; r < board.Height; ++r)
        for (int c = 0; c < board.Width; ++c) {
            const int32_t v = Cell(board, r, c);
            const int x = Square * c, y = Square * r;
            const QRgb colour = ColourOf(v);
            for (int py = y + 1; py <= y + Square; ++py)
                std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(py)) + x + 1, Square, colour);
            if (c > 0 && v != Cell(board, r, c - 1)) line(x, y, x, y + Square);
            if (r > 0 && v != Cell(board, r - 1, c)) line(x, y, x + Square, y);
        }
    line(0, 0, PW - 1, 0);
    line(0, PH - 1, PW - 1, PH - 1);
    line(0, 0, 0, PH - 1);
    line(PW - 1, 0, PW - 1, PH - 1);
    if (scale <= 1) return image;
    return image.scaled(PW * scale, PH * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void PaintSolution(QPainter& painter, const BoardPicture& board) {
    const int PW = PictureWidth(board), PH = PictureHeight(board);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, PW, PH), QColor(White));

    // One shape per piece: its five squares in one path, so that no seam
    // shows between them at any scale.
    QPainterPath pieces[PieceCount + 1];
    for (int r = 0; r < board.Height; ++r)
        for (int c = 0; c < board.Width; ++c) {
            const int32_t v = Cell(board, r, c);
            if (v >= 1 && v <= PieceCount) pieces[v].addRect(Square * c + 1, Square * r + 1, Square, Square);
        }
    painter.setPen(Qt::NoPen);
    for (int p = 1; p <= PieceCount; ++p)
        if (!pieces[p].isEmpty()) painter.fillPath(pieces[p], QColor(PictureColours[p]));

    // The outline rule as lines one unit wide on the same pixel columns and
    // rows as in the window, each run of edges joined into one line.
    QPainterPath outline;
    for (int c = 1; c < board.Width; ++c)
        for (int r = 0; r < board.Height;) {
            if (Cell(board, r, c) == Cell(board, r, c - 1)) {
                ++r;
                continue;
            }
            const int from = r;
            while (r < board.Height && Cell(board, r, c) != Cell(board, r, c - 1)) ++r;
            outline.moveTo(Square * c + 0.5, Square * from);
            outline.lineTo(Square * c + 0.5, Square * r + 1);
        }
    for (int r = 1; r < board.Height; ++r)
        for (int c = 0; c < board.Width;) {
            if (Cell(board, r, c) == Cell(board, r - 1, c)) {
                ++c;
                continue;
            }
            const int from = c;
            while (c < board.Width && Cell(board, r, c) != Cell(board, r - 1, c)) ++c;
            outline.moveTo(Square * from, Square * r + 0.5);
            outline.lineTo(Square * c + 1, Square * r + 0.5);
        }
    outline.addRect(QRectF(0.5, 0.5, PW - 1, PH - 1));
    QPen pen{QColor(Black)};
    // Never thinner than a pixel, so that small pictures on a PNG sheet keep
    // crisp outlines rather than grey hairlines.
    const double pixelsPerUnit = std::abs(painter.deviceTransform().m11());
    pen.setWidthF(pixelsPerUnit > 0 && pixelsPerUnit < 1 ? 1 / pixelsPerUnit : 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.strokePath(outline, pen);
    painter.restore();
}

bool SavePicture(const QString& path, const BoardPicture& board, QString& error) {
    const PictureFormat format = PictureFormatOf(path);
    if (format != PictureFormat::Png && format != PictureFormat::Svg)
        return Fail(error, "a picture is saved as .png or .svg");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return Fail(error, file.errorString());
    if (format == PictureFormat::Png) {
        if (!SolutionImage(board).save(&file, "PNG")) return Fail(error, file.errorString());
    } else {
        const int PW = PictureWidth(board), PH = PictureHeight(board);
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(QSize(PW * PictureScale, PH * PictureScale));
        svg.setViewBox(QRectF(0, 0, PW, PH));
        svg.setTitle("Quintaro solution");
        QPainter painter;
        if (!painter.begin(&svg)) return Fail(error, "cannot draw the picture");
        PaintSolution(painter, board);
        painter.end();
    }
    if (!file.commit()) return Fail(error, file.errorString());
    return true;
}

int DefaultSheetColumns(int32_t boardWidth) { return std::max(1, 60 / (std::max(boardWidth, 1) + 1)); }

int SheetPageCount(const SolutionList& solutions, int columns, double pageWidth, double pageHeight) {
    const SheetGeometry g = Geometry(solutions, columns);
    // As large as the page's width allows, but never so large that one row
    // of pictures overflows the page.
    const double scale = std::min(pageWidth / g.Width(), pageHeight / g.Height(1));
    const int rowsPerPage = std::max(1, static_cast<int>((pageHeight / scale - SheetGap) / g.cellHeight));
    return std::max(1, (g.rows + rowsPerPage - 1) / rowsPerPage);
}

int PaintSheetPages(QPainter& painter, QPagedPaintDevice& device, const SolutionList& solutions, int columns) {
    const SheetGeometry g = Geometry(solutions, columns);
    const double pageWidth = device.width(), pageHeight = device.height();
    const double scale = std::min(pageWidth / g.Width(), pageHeight / g.Height(1));
    const int rowsPerPage = std::max(1, static_cast<int>((pageHeight / scale - SheetGap) / g.cellHeight));
    const int perPage = rowsPerPage * g.columns;
    int pages = 0;
    for (int first = 1; first <= std::max(solutions.Count(), 1); first += perPage) {
        if (pages++ > 0) device.newPage();
        painter.save();
        painter.scale(scale, scale);
        PaintSheetRows(painter, solutions, g, first, std::min(solutions.Count(), first + perPage - 1));
        painter.restore();
    }
    return pages;
}

int SquareSheetColumns(const SolutionList& solutions) {
    const SheetGeometry g = Geometry(solutions, 1);
    const int square = static_cast<int>(std::ceil(std::sqrt(solutions.Count() * g.cellHeight / g.cellWidth)));
    return std::max(1, std::min(solutions.Count(), std::max(square, DefaultSheetColumns(solutions.Width()))));
}

bool SaveSheet(const QString& path, const SolutionList& solutions, int columns, QString& error) {
    const PictureFormat format = PictureFormatOf(path);
    if (format == PictureFormat::Unknown) return Fail(error, "a sheet is saved as .pdf, .svg or .png");
    // Pages take the default width; one picture is better about square than
    // tens of thousands of pixels tall, which many programs refuse to open.
    if (columns <= 0 && format != PictureFormat::Pdf) columns = SquareSheetColumns(solutions);
    const SheetGeometry g = Geometry(solutions, columns);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return Fail(error, file.errorString());
    QPainter painter;
    switch (format) {
        case PictureFormat::Pdf: {
            QPdfWriter pdf(&file);
            pdf.setCreator("Quintaro");
            pdf.setTitle("Quintaro solutions");
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
            if (!painter.begin(&pdf)) return Fail(error, "cannot draw the sheet");
            PaintSheetPages(painter, pdf, solutions, columns);
            painter.end();
            break;
        }
        case PictureFormat::Svg: {
            QSvgGenerator svg;
            svg.setOutputDevice(&file);
            svg.setSize(QSize(std::ceil(g.Width() / 2), std::ceil(g.Height(g.rows) / 2)));
            svg.setViewBox(QRectF(0, 0, g.Width(), g.Height(g.rows)));
            svg.setTitle("Quintaro solutions");
            if (!painter.begin(&svg)) return Fail(error, "cannot draw the sheet");
            PaintSheetRows(painter, solutions, g, 1, solutions.Count());
            painter.end();
            break;
        }
        default: {
            // Squares of 8 pixels: small pictures that still show every piece.
            constexpr double scale = 0.4;
            QImage image(std::ceil(g.Width() * scale), std::ceil(g.Height(g.rows) * scale), QImage::Format_RGB32);
            if (image.isNull())
                return Fail(
                    error,
                    QString("%1 solutions make too large a PNG; save the sheet as PDF or SVG").arg(solutions.Count()));
            image.fill(White);
            if (!painter.begin(&image)) return Fail(error, "cannot draw the sheet");
            painter.scale(scale, scale);
            PaintSheetRows(painter, solutions, g, 1, solutions.Count());
            painter.end();
            if (!image.save(&file, "PNG")) return Fail(error, file.errorString());
        }
    }
    if (!file.commit()) return Fail(error, file.errorString());
    return true;
}
