// The canvas's pixel rules and the picture's surface, on tiny pictures drawn
// as rows of characters: '.' white, '#' the pen (black), 'r' the brush (red).
#include <QtTest>

#include "platform.h"

namespace {

// Fully opaque values, compared whole: a pixel that differs even in alpha matches none of the
// three.
const QRgb White = qRgb(255, 255, 255), Black = qRgb(0, 0, 0), Red = qRgb(255, 0, 0);

// Gives one string per pixel row, top row first. Any colour beyond the three becomes '?', so a
// blend or an unpainted pixel fails the comparison instead of passing for white.
QStringList Picture(const QImage& image) {
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            row += p == White ? '.' : p == Black ? '#' : p == Red ? 'r' : '?';
        }
        rows << row;
    }
    return rows;
}

}  // namespace

class CanvasTest : public QObject {
    Q_OBJECT

    QWidget window;

    // Resizes before asking for the canvas, because Canvas() is what brings the surface to the
    // picture's size. The white fill gives every test a known ground before pen and brush take
    // their test colours. The caller deletes the picture; if a failed check returns before that,
    // the parent window still owns it.
    TPicture* NewPicture(int w, int h) {
        auto* picture = new TPicture(&window);
        picture->resize(w, h);
        TCanvas& canvas = picture->Canvas();
        canvas.BrushColor = White;
        canvas.BrushStyle = TBrushStyle::Solid;
        canvas.FillRect(0, 0, w, h);
        canvas.PenColor = Black;
        canvas.BrushColor = Red;
        return picture;
    }

private slots:
    // The four args are left, top, right, bottom for "fill" and "rect", and start x, y then end x,
    // y for "line".
    void operations_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QList<int>>("args");
        QTest::addColumn<QStringList>("expected");
        // Columns 1 to 3 and rows 1 to 2 turn red, 4 - 1 by 3 - 1 pixels.
        QTest::newRow("fill: left and top in, right and bottom out")
            << "fill" << QList<int>{1, 1, 4, 3} << QStringList{"......", ".rrr..", ".rrr..", "......"};
        QTest::newRow("fill: clipped at the surface")
            << "fill" << QList<int>{-3, -3, 2, 9} << QStringList{"rr....", "rr....", "rr....", "rr...."};
        QTest::newRow("fill: empty when right <= left")
            << "fill" << QList<int>{3, 0, 3, 4} << QStringList{"......", "......", "......", "......"};
        QTest::newRow("rectangle: pen ring, brush inside")
            << "rect" << QList<int>{0, 0, 5, 4} << QStringList{"#####.", "#rrr#.", "#rrr#.", "#####."};
        // Columns 1 to 2 and rows 1 to 2 are all ring, so no red may show.
        QTest::newRow("rectangle: too thin for an inside")
            << "rect" << QList<int>{1, 1, 3, 3} << QStringList{"......", ".##...", ".##...", "......"};
        QTest::newRow("line rightwards: end excluded")
            << "line" << QList<int>{1, 1, 5, 1} << QStringList{"......", ".####.", "......", "......"};
        // The start pixel is drawn whichever way the line runs: here x = 5, 4, 3, 2, with x = 1
        // left white.
        QTest::newRow("line leftwards: end excluded")
            << "line" << QList<int>{5, 1, 1, 1} << QStringList{"......", "..####", "......", "......"};
        QTest::newRow("line downwards, past the bottom")
            << "line" << QList<int>{2, 1, 2, 21} << QStringList{"......", "..#...", "..#...", "..#..."};
        QTest::newRow("line upwards") << "line" << QList<int>{0, 3, 0, 0}
                                      << QStringList{"......", "#.....", "#.....", "#....."};
        QTest::newRow("line of no length")
            << "line" << QList<int>{3, 2, 3, 2} << QStringList{"......", "......", "......", "......"};
        QTest::newRow("line diagonal") << "line" << QList<int>{0, 0, 3, 3}
                                       << QStringList{"#.....", ".#....", "..#...", "......"};
    }

    // Each data row gets a fresh picture, so no drawing carries over. An op that matches none of
    // the three names would leave the picture white.
    void operations() {
        QFETCH(QString, op);
        QFETCH(QList<int>, args);
        QFETCH(QStringList, expected);
        TPicture* picture = NewPicture(6, 4);
        TCanvas& canvas = picture->Canvas();
        if (op == "fill") canvas.FillRect(args[0], args[1], args[2], args[3]);
        if (op == "rect") canvas.Rectangle(args[0], args[1], args[2], args[3]);
        if (op == "line") canvas.Line(args[0], args[1], args[2], args[3]);
        QCOMPARE(Picture(picture->Surface()), expected);
        delete picture;
    }

    void diagonalCrossHatch() {
        TPicture* picture = NewPicture(16, 16);
        TCanvas& canvas = picture->Canvas();
        canvas.BrushStyle = TBrushStyle::DiagCross;
        // From an odd corner: the hatch stays fixed to the surface.
        canvas.FillRect(3, 2, 16, 16);
        const QImage s = picture->Surface();
        QCOMPARE(s.pixel(8, 8), Red);    // on both families
        QCOMPARE(s.pixel(12, 4), Red);   // x + y = 16
        QCOMPARE(s.pixel(13, 5), Red);   // x - y = 8
        QCOMPARE(s.pixel(9, 8), White);  // between the lines: left as it was
        QCOMPARE(s.pixel(2, 6), White);  // on a line, but left of the area
        int painted = 0;
        for (int y = 8; y < 16; ++y)
            for (int x = 8; x < 16; ++x) painted += s.pixel(x, y) == Red;
        // The diagonals x = y and x + y = 24, the latter completed by (8, 8), share (8, 8) and
        // (12, 12): 8 + 8 - 2 = 14.
        QCOMPARE(painted, 14);  // two diagonals of 8 crossing twice in an 8 x 8 tile
        delete picture;
    }

    void surfaceGrowsWithThePicture() {
        TPicture* picture = NewPicture(6, 4);
        picture->Canvas().FillRect(0, 0, 1, 1);
        picture->resize(10, 2);
        QCOMPARE(picture->Surface().size(), QSize(6, 4));  // not before the next drawing
        // Called only for its effect on the surface. Each side becomes the larger of old and new:
        // max(6, 10) by max(4, 2).
        picture->Canvas();
        QCOMPARE(picture->Surface().size(), QSize(10, 4));  // wider; never lower
        QCOMPARE(picture->Surface().pixel(0, 0), Red);      // what was drawn stays
        // Column 9 is new, and white although the brush is red at this point.
        QCOMPARE(picture->Surface().pixel(9, 3), White);
        delete picture;
    }

    void beyondTheSurfaceShowsTheWindow() {
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(0, 128, 128));
        window.setPalette(palette);
        TPicture* picture = NewPicture(4, 4);
        // No Canvas() call may follow this resize: the surface has to stay 4 x 4 so that (6, 6)
        // lies beyond it.
        picture->resize(8, 8);
        const QImage shown = picture->grab().toImage();
        QCOMPARE(shown.pixelColor(1, 1), QColor(Qt::white));
        QCOMPARE(shown.pixelColor(6, 6), QColor(0, 128, 128));
        delete picture;
    }
};

// Creates the application object before the test object, which the QWidget member needs.
QTEST_MAIN(CanvasTest)
#include "canvas_test.moc"
