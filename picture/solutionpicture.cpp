#include "solutionpicture.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "outputfile.h"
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

// PaintSolution; with `asRectangles` each piece is filled as rectangles
// along its rows, in one fill, for devices that fill those without seams
// (pages).
void PaintSolutionShapes(QPainter& painter, const BoardPicture& board, bool asRectangles);

namespace {

constexpr int Square = 20;
constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb White = qRgb(255, 255, 255);

int PictureWidth(const BoardPicture& b) { return b.Width * Square + 2; }
int PictureHeight(const BoardPicture& b) { return b.Height * Square + 2; }

int32_t Cell(const BoardPicture& b, int r, int c) { return b.Cells[r * RowStride + c + 1]; }

// A blocked square is drawn white, as the window's white hatch on white.
QRgb ColourOf(int32_t value) { return PictureColours[value >= 1 && value <= PieceCount ? value : 0]; }

// The outline rule as lines one unit wide on the same pixel columns and rows
// as in the window, each run of edges joined into one line from (x0, y0) to
// (x1, y1); the frame around the picture is left to the caller.
template <class LineSink>
void ForEachOutlineLine(const BoardPicture& board, LineSink&& line) {
    for (int c = 1; c < board.Width; ++c)
        for (int r = 0; r < board.Height;) {
            if (Cell(board, r, c) == Cell(board, r, c - 1)) {
                ++r;
                continue;
            }
            const int from = r;
            while (r < board.Height && Cell(board, r, c) != Cell(board, r, c - 1)) ++r;
            line(Square * c + 0.5, Square * from, Square * c + 0.5, Square * r + 1);
        }
    for (int r = 1; r < board.Height; ++r)
        for (int c = 0; c < board.Width;) {
            if (Cell(board, r, c) == Cell(board, r - 1, c)) {
                ++c;
                continue;
            }
            const int from = c;
            while (c < board.Width && Cell(board, r, c) != Cell(board, r - 1, c)) ++c;
            line(Square * from, Square * r + 0.5, Square * c + 1, Square * r + 0.5);
        }
}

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

// Counts the pictures of a sheet as they are drawn, and tells the drawing to
// stop when it is asked to or when its file has already failed.
class SheetSteps {
public:
    SheetSteps(const SheetStep* step, int total, const OutputFile* file = nullptr)
        : step_(step), total_(total), file_(file) {}
    // After a picture: false once the drawing is to stop.
    bool Next() {
        ++drawn_;
        if (file_ && file_->Failed()) return false;
        if (step_ && *step_ && !(*step_)(drawn_, total_)) stopped_ = true;
        return !stopped_;
    }
    bool Stopped() const { return stopped_; }

private:
    const SheetStep* step_;
    int total_;
    const OutputFile* file_;
    int drawn_ = 0;
    bool stopped_ = false;
};

// Draws the solutions first .. last (from 1) in rows from the painter's
// origin, in sheet units. False when the steps stopped it.
bool PaintSheetRows(QPainter& painter, const SolutionList& solutions, const SheetGeometry& g, int first, int last,
                    SheetSteps& steps, bool pages) {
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
        PaintSolutionShapes(painter, board, pages);
        painter.restore();
        if (!steps.Next()) return false;
    }
    return true;
}

/*
 * The SVG sheet is written picture by picture as it is drawn, so that its
 * size in memory does not grow with the number of solutions: the same shapes
 * as PaintSolution draws (a white ground, a path per piece, the outline),
 * in a few plain elements each.
 */
class SvgSheetWriter {
public:
    explicit SvgSheetWriter(QIODevice& out) : out_(out) {}

    void Begin(const SheetGeometry& g, int rows) {
        const double width = g.Width(), height = g.Height(rows);
        // The size of the picture: half a unit a point, in millimetres.
        const double mm = 25.4 / 72;
        text_ = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg width=\"";
        Number(std::ceil(width / 2) * mm);
        text_ += "mm\" height=\"";
        Number(std::ceil(height / 2) * mm);
        text_ += "mm\"\n viewBox=\"0 0 ";
        Number(width);
        text_ += ' ';
        Number(height);
        text_ +=
            "\"\n xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\">\n"
            "<title>Quintaro solutions</title>\n"
            "<g font-family=\"sans-serif\" font-size=\"18\" text-anchor=\"middle\">\n";
        Flush();
    }

    void Picture(int number, double x, double y, const SheetGeometry& g, const BoardPicture& board) {
        text_ += "<text x=\"";
        Number(x + (g.cellWidth - SheetGap) / 2);
        text_ += "\" y=\"";
        Number(y + LabelBaseline);
        text_ += "\">";
        text_ += std::to_string(number);
        text_ += "</text>\n<g transform=\"translate(";
        Number(x);
        text_ += ',';
        Number(y + LabelHeight);
        text_ += ")\">\n<rect width=\"";
        Number(PictureWidth(board));
        text_ += "\" height=\"";
        Number(PictureHeight(board));
        text_ += "\" fill=\"#ffffff\"/>\n";
        // Each piece one path of the runs of its squares along the rows,
        // each run joined to the same run in the row above.
        struct Run {
            int left, width, top, height;
        };
        for (int p = 1; p <= PieceCount; ++p) {
            Run runs[16];
            int count = 0;
            for (int r = 0; r < board.Height; ++r)
                for (int c = 0; c < board.Width;) {
                    const int32_t v = Cell(board, r, c);
                    const int from = c;
                    while (c < board.Width && Cell(board, r, c) == v) ++c;
                    if (v != p) continue;
                    Run* above = nullptr;
                    for (int k = 0; k < count && !above; ++k)
                        if (runs[k].left == from && runs[k].width == c - from && runs[k].top + runs[k].height == r)
                            above = &runs[k];
                    if (above)
                        ++above->height;
                    else if (count < 16)
                        runs[count++] = {from, c - from, r, 1};
                }
            if (count == 0) continue;
            text_ += "<path fill=\"";
            text_ += QColor(PictureColours[p]).name().toStdString();
            text_ += "\" d=\"";
            for (int k = 0; k < count; ++k) {
                const Run& run = runs[k];
                text_ += 'M';
                Number(Square * run.left + 1);
                text_ += ',';
                Number(Square * run.top + 1);
                text_ += 'h';
                Number(Square * run.width);
                text_ += 'v';
                Number(Square * run.height);
                text_ += 'h';
                Number(-Square * run.width);
                text_ += 'z';
            }
            text_ += "\"/>\n";
        }
        text_ += "<path fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" stroke-linecap=\"butt\" d=\"";
        ForEachOutlineLine(board, [this](double x0, double y0, double x1, double y1) {
            text_ += 'M';
            Number(x0);
            text_ += ',';
            Number(y0);
            text_ += 'L';
            Number(x1);
            text_ += ',';
            Number(y1);
        });
        text_ += "M0.5,0.5H";
        Number(PictureWidth(board) - 0.5);
        text_ += 'V';
        Number(PictureHeight(board) - 0.5);
        text_ += "H0.5Z\"/>\n</g>\n";
        Flush();
    }

    void End() {
        text_ += "</g>\n</svg>\n";
        Flush();
    }

private:
    // Where the label's baseline lies under the top of its box, for the
    // label's 18 units: as Qt centres the text in the box.
    static constexpr double LabelBaseline = 19.2;

    void Number(double v) {
        char digits[32];
        const int n = std::snprintf(digits, sizeof digits, "%.6g", v);
        text_.append(digits, static_cast<size_t>(n));
    }
    void Flush() {
        out_.write(text_.data(), static_cast<qint64>(text_.size()));
        text_.clear();
    }

    QIODevice& out_;
    std::string text_;
};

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

void PaintSolution(QPainter& painter, const BoardPicture& board) { PaintSolutionShapes(painter, board, false); }

void PaintSolutionShapes(QPainter& painter, const BoardPicture& board, bool asRectangles) {
    const int PW = PictureWidth(board), PH = PictureHeight(board);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A page is white already.
    if (!asRectangles) painter.fillRect(QRectF(0, 0, PW, PH), QColor(White));

    painter.setPen(Qt::NoPen);
    if (asRectangles) {
        // A piece's runs of squares along each row, each run joined to the
        // same run in the row above, filled together: on a page, one fill of
        // a few rectangles, much shorter than a path.
        QRectF runs[PieceCount + 1][8];
        int count[PieceCount + 1] = {};
        for (int r = 0; r < board.Height; ++r)
            for (int c = 0; c < board.Width;) {
                const int32_t v = Cell(board, r, c);
                const int from = c;
                while (c < board.Width && Cell(board, r, c) == v) ++c;
                if (v < 1 || v > PieceCount) continue;
                const QRectF run(Square * from + 1, Square * r + 1, Square * (c - from), Square);
                bool joined = false;
                for (int k = 0; k < count[v] && !joined; ++k) {
                    QRectF& above = runs[v][k];
                    if (above.left() == run.left() && above.width() == run.width() && above.bottom() == run.top()) {
                        above.setBottom(run.bottom());
                        joined = true;
                    }
                }
                if (joined) continue;
                if (count[v] == 8) {  // not a pentomino: drawn as it comes
                    painter.fillRect(run, QColor(PictureColours[v]));
                    continue;
                }
                runs[v][count[v]++] = run;
            }
        for (int p = 1; p <= PieceCount; ++p)
            if (count[p] > 0) {
                painter.setBrush(QColor(PictureColours[p]));
                painter.drawRects(runs[p], count[p]);
            }
        painter.setBrush(Qt::NoBrush);
    } else {
        // One shape per piece: its five squares in one path, so that no seam
        // shows between them at any scale.
        QPainterPath pieces[PieceCount + 1];
        for (int r = 0; r < board.Height; ++r)
            for (int c = 0; c < board.Width; ++c) {
                const int32_t v = Cell(board, r, c);
                if (v >= 1 && v <= PieceCount) pieces[v].addRect(Square * c + 1, Square * r + 1, Square, Square);
            }
        for (int p = 1; p <= PieceCount; ++p)
            if (!pieces[p].isEmpty()) painter.fillPath(pieces[p], QColor(PictureColours[p]));
    }

    // On a page the lines, which lie half a unit off the squares' corners,
    // are drawn between whole numbers, moved over by half a unit and with
    // square ends half a unit long: the same lines, in a much shorter
    // description. Pixels keep the lines as they are, so that they fall on
    // the same pixels as ever.
    QPainterPath outline;
    ForEachOutlineLine(board, [&outline, asRectangles](double x0, double y0, double x1, double y1) {
        if (!asRectangles) {
            outline.moveTo(x0, y0);
            outline.lineTo(x1, y1);
        } else if (x0 == x1) {
            outline.moveTo(x0 - 0.5, y0);
            outline.lineTo(x1 - 0.5, y1 - 1);
        } else {
            outline.moveTo(x0, y0 - 0.5);
            outline.lineTo(x1 - 1, y1 - 0.5);
        }
    });
    const double offset = asRectangles ? 0.5 : 0;
    outline.addRect(QRectF(0.5 - offset, 0.5 - offset, PW - 1, PH - 1));
    painter.translate(offset, offset);
    QPen pen{QColor(Black)};
    // Never thinner than a pixel, so that small pictures on a PNG sheet keep
    // crisp outlines rather than grey hairlines.
    const double pixelsPerUnit = std::abs(painter.deviceTransform().m11());
    pen.setWidthF(pixelsPerUnit > 0 && pixelsPerUnit < 1 ? 1 / pixelsPerUnit : 1);
    pen.setCapStyle(asRectangles ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.strokePath(outline, pen);
    painter.restore();
}

bool SavePicture(const QString& path, const BoardPicture& board, QString& error) {
    const PictureFormat format = PictureFormatOf(path);
    if (format != PictureFormat::Png && format != PictureFormat::Svg)
        return Fail(error, "a picture is saved as .png or .svg");
    OutputFile file(path);
    if (!file.Open(error)) return false;
    try {
        if (format == PictureFormat::Png) {
            const QImage image = SolutionImage(board);
            if (image.isNull() || !image.save(&file, "PNG")) {
                file.Discard();
                return Fail(error, file.Failed() ? SystemReason(ENOSPC) : QString("the picture could not be drawn"));
            }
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
    } catch (const std::bad_alloc&) {
        return Fail(error, SystemReason(ENOMEM));
    }
    return file.Commit(error);
}

int DefaultSheetColumns(int32_t boardWidth) { return std::max(1, 60 / (std::max(boardWidth, 1) + 1)); }

namespace {

struct PageLayout {
    double scale = 1;
    int perPage = 1;
};

PageLayout LayOutPages(const SheetGeometry& g, double pageWidth, double pageHeight) {
    // As large as the page's width allows, but never so large that one row
    // of pictures overflows the page.
    PageLayout l;
    l.scale = std::min(pageWidth / g.Width(), pageHeight / g.Height(1));
    const int rowsPerPage = std::max(1, static_cast<int>((pageHeight / l.scale - SheetGap) / g.cellHeight));
    l.perPage = rowsPerPage * g.columns;
    return l;
}

// The line over each page: what the sheet shows and where in it the page
// is, as "6x10 rectangle: 2339 solutions, page 1 of 49".
QString PageHeading(const QString& title, int solutions, int page, int pages) {
    const QString count = solutions == 1 ? QString("1 solution") : QString("%1 solutions").arg(solutions);
    const QString where = QString("page %1 of %2").arg(page).arg(pages);
    return title.isEmpty() ? count + ", " + where : title + ": " + count + ", " + where;
}

// Draws the heading in the page's top margin, above the pictures, so that
// it takes no room from them.
void PaintPageHeading(QPainter& painter, QPagedPaintDevice& device, const QString& text) {
    const double unitsPerMm = device.logicalDpiY() / 25.4;
    const double margin = device.pageLayout().marginsPixels(device.logicalDpiY()).top();
    const double height = std::min(margin, 7 * unitsPerMm);
    if (height <= 0) return;
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(std::max(1, static_cast<int>(3.2 * unitsPerMm)));
    painter.setFont(font);
    painter.setPen(QColor(Black));
    painter.drawText(QRectF(0, -height, device.width(), height), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

// The pages of the sheet; false when the steps stopped it.
bool PaintPages(QPainter& painter, QPagedPaintDevice& device, const SolutionList& solutions, int columns,
                const QString& title, SheetSteps& steps, int* pageCount) {
    const SheetGeometry g = Geometry(solutions, columns);
    const PageLayout l = LayOutPages(g, device.width(), device.height());
    const int total = std::max(1, (std::max(solutions.Count(), 1) + l.perPage - 1) / l.perPage);
    int pages = 0;
    bool going = true;
    for (int first = 1; going && first <= std::max(solutions.Count(), 1); first += l.perPage) {
        if (pages++ > 0) device.newPage();
        PaintPageHeading(painter, device, PageHeading(title, solutions.Count(), pages, total));
        painter.save();
        painter.scale(l.scale, l.scale);
        going = PaintSheetRows(painter, solutions, g, first, std::min(solutions.Count(), first + l.perPage - 1), steps,
                               true);
        painter.restore();
    }
    if (pageCount) *pageCount = pages;
    return going;
}

// Pictures on a PNG sheet are painted into one image in memory, four bytes
// a pixel: beyond this size the sheet is refused rather than let the memory
// it takes grow without bound.
constexpr qint64 MaxPngSheetBytes = qint64(224) << 20;

}  // namespace

int SheetPageCount(const SolutionList& solutions, int columns, double pageWidth, double pageHeight) {
    const SheetGeometry g = Geometry(solutions, columns);
    const PageLayout l = LayOutPages(g, pageWidth, pageHeight);
    return std::max(1, (g.rows * g.columns + l.perPage - 1) / l.perPage);
}

int PaintSheetPages(QPainter& painter, QPagedPaintDevice& device, const SolutionList& solutions, int columns,
                    const QString& title) {
    SheetSteps steps(nullptr, solutions.Count());
    int pages = 0;
    PaintPages(painter, device, solutions, columns, title, steps, &pages);
    return pages;
}

int SquareSheetColumns(const SolutionList& solutions) {
    const SheetGeometry g = Geometry(solutions, 1);
    const int square = static_cast<int>(std::ceil(std::sqrt(solutions.Count() * g.cellHeight / g.cellWidth)));
    return std::max(1, std::min(solutions.Count(), std::max(square, DefaultSheetColumns(solutions.Width()))));
}

bool SaveSheet(const QString& path, const SolutionList& solutions, int columns, QString& error, const QString& title) {
    return DrawSheetFile(path, solutions, columns, SheetStep(), error, title) == SheetResult::Written;
}

SheetResult DrawSheetFile(const QString& path, const SolutionList& solutions, int columns, const SheetStep& step,
                          QString& error, const QString& title) {
    const PictureFormat format = PictureFormatOf(path);
    if (format == PictureFormat::Unknown) {
        error = "a sheet is saved as .pdf, .svg or .png";
        return SheetResult::Failed;
    }
    // Pages take the default width; one picture is better about square than
    // tens of thousands of pixels tall, which many programs refuse to open.
    if (columns <= 0 && format != PictureFormat::Pdf) columns = SquareSheetColumns(solutions);
    const SheetGeometry g = Geometry(solutions, columns);
    // Squares of 8 pixels on a PNG sheet: small pictures that still show
    // every piece; a sheet of few pictures is drawn larger, at least
    // MinPngSheetWidth pixels wide.
    constexpr double MinPngSheetWidth = 1600;
    const double PngScale = std::max(0.4, MinPngSheetWidth / g.Width());
    const qint64 pngWidth = static_cast<qint64>(std::ceil(g.Width() * PngScale));
    const qint64 pngHeight = static_cast<qint64>(std::ceil(g.Height(g.rows) * PngScale));
    if (format == PictureFormat::Png && pngWidth * pngHeight * 4 > MaxPngSheetBytes) {
        error = QString("%1 solutions make too large a PNG; save the sheet as PDF or SVG").arg(solutions.Count());
        return SheetResult::Failed;
    }
    OutputFile file(path);
    if (!file.Open(error)) return SheetResult::Failed;
    SheetSteps steps(&step, solutions.Count(), &file);
    bool going = true;
    try {
        QPainter painter;
        switch (format) {
            case PictureFormat::Pdf: {
                QPdfWriter pdf(&file);
                pdf.setCreator("Quintaro");
                pdf.setTitle("Quintaro solutions");
                pdf.setPageSize(QPageSize(QPageSize::A4));
                pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
                if (!painter.begin(&pdf)) {
                    error = "cannot draw the sheet";
                    return SheetResult::Failed;
                }
                going = PaintPages(painter, pdf, solutions, columns, title, steps, nullptr);
                if (!painter.end() && going && !file.Failed()) {
                    error = "cannot draw the sheet";
                    return SheetResult::Failed;
                }
                break;
            }
            case PictureFormat::Svg: {
                SvgSheetWriter svg(file);
                svg.Begin(g, g.rows);
                std::vector<int32_t> cells(GridCells);
                const BoardPicture board{solutions.Width(), solutions.Height(), cells.data()};
                for (int n = 1; going && n <= solutions.Count(); ++n) {
                    const int k = n - 1;
                    solutions.CopyTo(n, cells.data());
                    svg.Picture(n, SheetGap / 2 + (k % g.columns) * g.cellWidth,
                                SheetGap / 2 + (k / g.columns) * g.cellHeight, g, board);
                    going = steps.Next();
                }
                svg.End();
                break;
            }
            default: {
                QImage image(static_cast<int>(pngWidth), static_cast<int>(pngHeight), QImage::Format_RGB32);
                if (image.isNull()) {
                    error = SystemReason(ENOMEM);
                    return SheetResult::Failed;
                }
                image.fill(White);
                if (!painter.begin(&image)) {
                    error = "cannot draw the sheet";
                    return SheetResult::Failed;
                }
                painter.scale(PngScale, PngScale);
                going = PaintSheetRows(painter, solutions, g, 1, solutions.Count(), steps, false);
                painter.end();
                if (going && !image.save(&file, "PNG") && !file.Failed()) {
                    error = "the PNG could not be encoded";
                    return SheetResult::Failed;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        error = SystemReason(ENOMEM);
        return SheetResult::Failed;
    }
    if (steps.Stopped()) {
        file.Discard();
        error = "interrupted";
        return SheetResult::Stopped;
    }
    return file.Commit(error) ? SheetResult::Written : SheetResult::Failed;
}
