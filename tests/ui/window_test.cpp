// The main window driven as a user drives it: start-up state, board geometry,
// the pictures read back as pixels, and searches started and stopped.
#include <QTemporaryDir>
#include <QtTest>

#include "uitest.h"

using namespace uitest;

namespace {

// A plain rectangle of w x h free squares, the way the editor leaves a board.
void SetRectangleBoard(int w, int h) {
    std::fill(std::begin(BoardCells), std::end(BoardCells), -1);
    BoardWidth = w;
    BoardHeight = h;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) BoardCells[r * 30 + c + 1] = 0;
}

QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

/*
 * The picture a board should give, worked out from the squares' edges rather
 * than from the order of drawing: the frame; each square's 20 x 20 pixels in
 * its colour; a black line on the pixel column x = 20c (rows 20r .. 20r + 20)
 * where the squares in columns c - 1 and c of row r differ, and likewise on
 * the pixel row y = 20r where rows r - 1 and r of column c differ.
 */
QImage ExpectedPicture(const QStringList& rows) {
    const int H = rows.size(), W = rows[0].size();
    auto value = [&](int r, int c) -> int {
        const QChar ch = rows[r][c];
        if (ch == ' ' || ch == '#') return -1;
        if (ch == '.') return 0;
        return ch.toLatin1() - 'a';
    };
    const int PW = W * 20 + 2, PH = H * 20 + 2;
    QImage image(PW, PH, QImage::Format_RGB32);
    for (int y = 0; y < PH; ++y)
        for (int x = 0; x < PW; ++x) {
            QRgb colour;
            if (x == 0 || y == 0 || x == PW - 1 || y == PH - 1) {
                colour = qRgb(0, 0, 0);
            } else {
                const int v = value((y - 1) / 20, (x - 1) / 20);
                colour = PieceColours[v < 0 ? 0 : v];
            }
            image.setPixel(x, y, colour);
        }
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            if (c > 0 && value(r, c) != value(r, c - 1))
                for (int y = 20 * r; y <= 20 * r + 20; ++y) image.setPixel(20 * c, y, qRgb(0, 0, 0));
            if (r > 0 && value(r, c) != value(r - 1, c))
                for (int x = 20 * c; x <= 20 * c + 20; ++x) image.setPixel(x, 20 * r, qRgb(0, 0, 0));
        }
    return image;
}

// Where two pictures differ first, for a readable failure.
QString FirstDifference(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size())
        return QString("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QString("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y) & 0xffffff, 6, 16, QChar('0'))
                    .arg(expected.pixel(x, y) & 0xffffff, 6, 16, QChar('0'));
    return {};
}

#define COMPARE_PICTURE(actual, expected)                       \
    do {                                                        \
        const QString diff = FirstDifference(actual, expected); \
        QVERIFY2(diff.isEmpty(), qPrintable(diff));             \
    } while (0)

// The last block of a solutions file: its number and its rows.
struct FileBlock {
    int number = 0;
    QStringList rows;
};

FileBlock LastBlock(const QByteArray& text) {
    const QList<QByteArray> lines = text.split('\n');
    FileBlock block;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (!lines[i].startsWith("Solution ")) continue;
        block.number = lines[i].mid(9, lines[i].size() - 11).toInt();
        for (qsizetype r = i + 1; r < lines.size() && !lines[r].startsWith("---"); ++r)
            block.rows << QString::fromLatin1(lines[r].chopped(1));
        break;
    }
    return block;
}

int PiecesInGrid() {
    QSet<int> pieces;
    for (int v : BoardCells)
        if (v > 0) pieces.insert(v);
    return pieces.size();
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        InitPieces();
        QuietPlatformWarnings();
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void init() { StartWindows(); }
    void cleanup() { CloseWindows(); }

    void startUpState() {
        QCOMPARE(frmQuintaro->windowTitle(), QString("5x12 rectangle"));
        QCOMPARE(frmQuintaro->cmbPuzzels->count(), 18);
        QCOMPARE(frmQuintaro->cmbPuzzels->currentIndex(), 2);
        QCOMPARE(frmQuintaro->cmbPuzzels->currentText(), QString("5x12 rectangle"));
        QCOMPARE(frmQuintaro->imgVeld->geometry(), QRect(32, 116, 102, 242));
        QCOMPARE(frmQuintaro->imgCopy->geometry(), QRect(174, 116, 102, 242));
        QCOMPARE(frmQuintaro->frameGeometry().size(), QSize(440, 398));
        QCOMPARE(frmQuintaro->lblAuthor->text(), QString("Quintaro " QUINTARO_VERSION));
        QCOMPARE(frmQuintaro->lblAuthor->x() + frmQuintaro->lblAuthor->width(), 420);
        QVERIFY(!frmQuintaro->cmdStop->isEnabled());
        QVERIFY(frmQuintaro->cmdStart->isEnabled());
        QVERIFY(frmQuintaro->cmdEditVeld->isEnabled());
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 0"));
        QCOMPARE(frmQuintaro->lblSyms->text(), QString("Horizontally en vertically symm. (e.g. rectangle)"));
        QVERIFY(!frmQuintaro->chbNonStop->isChecked());
        QVERIFY(!frmQuintaro->chbSaveIt->isChecked());
        QVERIFY(!frmHoera->isVisible());
        QVERIFY(!SaveActive);
        // Entry 0 was drawn first, so the surfaces hold every catalogue board.
        QCOMPARE(frmQuintaro->imgVeld->Surface().size(), QSize(402, 402));
        QCOMPARE(frmQuintaro->imgCopy->Surface().size(), QSize(402, 402));
    }

    void controls() {
        // Tab order: list, non-stop, Edit, Stop, Start, save box.
        QWidget* chain[] = {frmQuintaro->cmbPuzzels, frmQuintaro->chbNonStop, frmQuintaro->cmdEditVeld,
                            frmQuintaro->cmdStop,    frmQuintaro->cmdStart,   frmQuintaro->chbSaveIt};
        frmQuintaro->cmdStop->setEnabled(true);  // as during a search; disabled it takes no focus
        QApplication::setActiveWindow(frmQuintaro);
        frmQuintaro->cmbPuzzels->setFocus();
        for (int i = 0; i + 1 < 6; ++i) {
            QCOMPARE(QApplication::focusWidget(), chain[i]);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), chain[5]);
        frmQuintaro->cmdStop->setEnabled(false);
        QCOMPARE(frmQuintaro->chbNonStop->text(), QString("&Non-stop processing"));
        QCOMPARE(frmQuintaro->chbSaveIt->text(), QString("&Write solutions to textfile"));
        QCOMPARE(frmQuintaro->Label1->text(), QString("Wich puzzle?"));
        QCOMPARE(frmQuintaro->cmdEditVeld->text(), QString("Edit..."));
        QCOMPARE(frmQuintaro->cmdStart->geometry(), QRect(93, 64, 49, 41));
        QCOMPARE(frmQuintaro->cmdStop->geometry(), QRect(151, 64, 49, 41));
        QCOMPARE(frmQuintaro->cmdEditVeld->geometry(), QRect(35, 64, 49, 41));
        // Alt+N ticks the non-stop box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(frmQuintaro->chbNonStop->isChecked());  // a shortcut click is animated
        // Fixed size, no maximize button.
        QCOMPARE(frmQuintaro->minimumSize(), frmQuintaro->maximumSize());
        QVERIFY(!(frmQuintaro->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!frmQuintaro->windowIcon().isNull());
        // The disabled Stop button shows the grey half of its picture.
        const QImage on = frmQuintaro->cmdStop->icon().pixmap(16, QIcon::Normal).toImage();
        const QImage off = frmQuintaro->cmdStop->icon().pixmap(16, QIcon::Disabled).toImage();
        QVERIFY(on != off);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QColor c = off.pixelColor(x, y);
                if (c.alpha() == 0) continue;
                QVERIFY(c == QColor(128, 128, 128) || c == QColor(255, 255, 255));
            }
    }

    void showBoardGeometry_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QPoint>("copyAt");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("analysed");
        // Equality in the placement test puts the copy beside.
        QTest::newRow("6x5 beside at the boundary") << 6 << 5 << QPoint(194, 116) << QSize(440, 258) << true;
        QTest::newRow("7x5 below") << 7 << 5 << QPoint(32, 258) << QSize(440, 400) << true;
        QTest::newRow("20x3 wider than minimum") << 20 << 3 << QPoint(32, 218) << QSize(474, 320) << true;
        QTest::newRow("10x10") << 10 << 10 << QPoint(274, 116) << QSize(516, 358) << true;
        QTest::newRow("20x20 not analysed") << 20 << 20 << QPoint(474, 116) << QSize(916, 558) << false;
        QTest::newRow("19x21 analysed") << 19 << 21 << QPoint(454, 116) << QSize(876, 578) << true;
        QTest::newRow("22x22 editor maximum") << 22 << 22 << QPoint(514, 116) << QSize(996, 598) << false;
    }

    void showBoardGeometry() {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QPoint, copyAt);
        QFETCH(QSize, window);
        QFETCH(bool, analysed);
        SetRectangleBoard(w, h);
        frmQuintaro->lblSyms->SetCaption("before");
        frmQuintaro->ShowBoard();
        const QSize picture(w * 20 + 2, h * 20 + 2);
        QCOMPARE(frmQuintaro->imgVeld->geometry(), QRect(QPoint(32, 116), picture));
        QCOMPARE(frmQuintaro->imgCopy->geometry(), QRect(copyAt, picture));
        QCOMPARE(frmQuintaro->frameGeometry().size(), window);
        QCOMPARE(frmQuintaro->lblAuthor->x() + frmQuintaro->lblAuthor->width(), window.width() - 20);
        QCOMPARE(frmQuintaro->lblSyms->text() != "before", analysed);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 0"));
    }

    void emptyRectanglePicture() {
        const QStringList rows(12, QString(5, '.'));
        COMPARE_PICTURE(Grab(frmQuintaro->imgCopy), ExpectedPicture(rows));
        COMPARE_PICTURE(Grab(frmQuintaro->imgVeld), ExpectedPicture(rows));
    }

    void emptyHolePicture() {
        PickBoard("8x8 hole in middle");
        QCOMPARE(frmQuintaro->windowTitle(), QString("8x8 hole in middle"));
        QCOMPARE(ApplicationTitle(), QString("8x8 hole in middle"));
        const QImage copy = Grab(frmQuintaro->imgCopy);
        // The hole's outline: corners (60, 60) and (100, 100).
        for (int k = 60; k <= 100; ++k)
            for (QPoint p : {QPoint(60, k), QPoint(100, k), QPoint(k, 60), QPoint(k, 100)})
                QCOMPARE(copy.pixel(p), qRgb(0, 0, 0));
        COMPARE_PICTURE(copy, ExpectedPicture({"........", "........", "........", "...##...", "...##...", "........",
                                               "........", "........"}));
        // The live picture shows squares only: blocked ones are white hatch
        // on white.
        COMPARE_PICTURE(Grab(frmQuintaro->imgVeld), ExpectedPicture(QStringList(8, QString(8, '.'))));
    }

    // Lifted from the mended fault: surfaces used to stay at 402 x 402, cutting
    // off the right and bottom of a 22 x 22 board.
    void largeBoardDrawnWhole() {
        SetRectangleBoard(22, 22);
        BoardCells[21 * 30 + 21 + 1] = -1;  // bottom-right square blocked
        frmQuintaro->ShowBoard();
        QStringList rows(22, QString(22, '.'));
        rows[21][21] = '#';
        COMPARE_PICTURE(Grab(frmQuintaro->imgCopy), ExpectedPicture(rows));
        QCOMPARE(frmQuintaro->imgCopy->Surface().size(), QSize(442, 442));
        // Back to a small board: the surface keeps its size, the picture its own.
        PickBoard("6x10 rectangle");
        COMPARE_PICTURE(Grab(frmQuintaro->imgCopy), ExpectedPicture(QStringList(10, QString(6, '.'))));
    }

    void solutionPictures_data() {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QStringList>("solution");
        QTest::newRow("6x10 rectangle") << "6x10 rectangle"
                                        << QStringList{"bbbccg", "jblcgg", "jblccg", "jllemg", "jleemm",
                                                       "jeehmm", "khhhii", "khfiid", "kfffid", "kkfddd"};
        QTest::newRow("8x8 hole in middle")
            << "8x8 hole in middle" << QStringList{"bbbccddd", "kbhhcdlj", "kbhccdlj", "khh  llj",
                                                   "kkf  lij", "mfffeiij", "mmfeegii", "mmeegggg"};
    }

    void solutionPictures() {
        QFETCH(QString, board);
        QFETCH(QStringList, solution);
        PickBoard(board);
        ModalDriver driver;
        QImage copy;
        driver.onHoera = [&](TfrmHoera& d) {
            copy = Grab(frmQuintaro->imgCopy);
            Click(d.cmdCancel);
        };
        Click(frmQuintaro->cmdStart);
        QCOMPARE(driver.hoeraShown, 1);
        COMPARE_PICTURE(copy, ExpectedPicture(solution));
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 1"));
    }

    void stopFromTimer() {
        PickBoard("8x8 without corners");
        frmQuintaro->chbNonStop->setChecked(true);
        ModalDriver driver;
        bool busy = false, startOff = false, editOff = false, listOff = false, stopOn = false;
        int livePieces = 0;
        DuringSearch stopper(100, [&] {
            busy = BusyCursor();
            startOff = !frmQuintaro->cmdStart->isEnabled();
            editOff = !frmQuintaro->cmdEditVeld->isEnabled();
            listOff = !frmQuintaro->cmbPuzzels->isEnabled();
            stopOn = frmQuintaro->cmdStop->isEnabled();
            // The live picture shows at most the first three pieces.
            QSet<QRgb> colours;
            const QImage live = Grab(frmQuintaro->imgVeld);
            for (int y = 0; y < live.height(); ++y)
                for (int x = 0; x < live.width(); ++x) colours.insert(live.pixel(x, y));
            colours.remove(qRgb(0, 0, 0));
            colours.remove(qRgb(255, 255, 255));
            livePieces = colours.size();
            Click(frmQuintaro->cmdStop);
        });
        Click(frmQuintaro->cmdStart);
        QVERIFY(busy);
        QVERIFY(startOff && editOff && listOff && stopOn);
        QVERIFY(livePieces >= 1 && livePieces <= 3);
        QCOMPARE(driver.Texts(), QStringList{"Ready"});
        QCOMPARE(driver.boxes[0].title, ApplicationTitle());
        QVERIFY(!driver.boxes[0].busyCursor);    // the cursor comes back first
        QVERIFY(!driver.boxes[0].startEnabled);  // the buttons after "Ready"
        QVERIFY(!BusyCursor());
        QVERIFY(frmQuintaro->cmdStart->isEnabled());
        QVERIFY(frmQuintaro->cmdEditVeld->isEnabled());
        QVERIFY(frmQuintaro->cmbPuzzels->isEnabled());
        QVERIFY(!frmQuintaro->cmdStop->isEnabled());
        // The pieces standing at the stop stay in the grid.
        QVERIFY(PiecesInGrid() > 0);
        QVERIFY(SolutionCount < 2170);
    }

    void fullSearchNonStop() {
        PickBoard("6x10 rectangle");
        frmQuintaro->chbNonStop->setChecked(true);
        ModalDriver driver;
        Click(frmQuintaro->cmdStart);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 2339"));
        QCOMPARE(driver.Texts(), QStringList{"Ready"});
        QCOMPARE(driver.hoeraShown, 0);
        QCOMPARE(PiecesInGrid(), 0);
    }

    // With non-stop processing the solutions are shown only now and then
    // during the search; however it ends, the window ends showing the last
    // one found, as drawn in full, and its number. The file says which that
    // was.
    void lastSolutionShownAtTheEnd_data() {
        QTest::addColumn<QString>("board");
        QTest::addColumn<int>("stopAfter");  // solutions before Stop; 0: to the end
        QTest::addColumn<int>("solutions");  // to the end: how many there are
        QTest::newRow("6x10 to the end") << "6x10 rectangle" << 0 << 2339;
        QTest::newRow("8x8 hole in middle to the end, blocked squares") << "8x8 hole in middle" << 0 << 65;
        QTest::newRow("8x8 without corners stopped") << "8x8 without corners" << 300 << 0;
    }

    void lastSolutionShownAtTheEnd() {
        QFETCH(QString, board);
        QFETCH(int, stopAfter);
        QFETCH(int, solutions);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("last.txt");
        PickBoard(board);
        frmQuintaro->chbNonStop->setChecked(true);
        frmQuintaro->chbSaveIt->setChecked(true);
        ModalDriver driver;
        driver.onSaveDialog = [path](QFileDialog& d) { TypeFileName(d, path); };
        QTimer stopper;
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            if (stopAfter > 0 && SolutionCount >= stopAfter) {
                stopper.stop();
                Click(frmQuintaro->cmdStop);
            }
        });
        stopper.start(1);
        Click(frmQuintaro->cmdStart);
        QCOMPARE(driver.Texts(), QStringList{"Ready"});
        if (stopAfter > 0) {
            QVERIFY(SolutionCount >= stopAfter);
            QVERIFY(PiecesInGrid() > 0);  // stopped mid-way
        } else {
            QCOMPARE(SolutionCount, solutions);
        }
        const FileBlock last = LastBlock(ReadAll(path));
        QCOMPARE(last.number, SolutionCount);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution %1").arg(SolutionCount));
        COMPARE_PICTURE(Grab(frmQuintaro->imgCopy), ExpectedPicture(last.rows));
    }

    void noPuzzleSelected() {
        ModalDriver driver;
        // Typing into the list's field deselects it.
        QTest::keyClick(frmQuintaro->cmbPuzzels->lineEdit(), Qt::Key_X);
        QTRY_COMPARE(driver.boxes.size(), 1);
        QCOMPARE(driver.boxes[0].text, QString("No puzzel selected"));
        QCOMPARE(driver.boxes[0].title, ApplicationTitle());
        QCOMPARE(frmQuintaro->windowTitle(), QString("5x12 rectangle"));
        QCOMPARE(BoardHeight, 12);

        frmQuintaro->chbSaveIt->setChecked(true);
        Click(frmQuintaro->cmdStart);
        QCOMPARE(driver.Texts(), (QStringList{"No puzzel selected", "No puzzel selected"}));
        QCOMPARE(driver.saveDialogShown, 0);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 0"));
    }

    // Cancel leaves the board, and with it the stopped search's solution on
    // show; the analysis has cleared the search's pieces from the grid.
    void editorCancelKeepsSolution() {
        ModalDriver driver;
        driver.onHoera = [](TfrmHoera& d) { Click(d.cmdCancel); };
        Click(frmQuintaro->cmdStart);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 1"));
        const QImage solution = Grab(frmQuintaro->imgCopy);
        Click(frmQuintaro->cmdEditVeld);
        QCOMPARE(driver.editShown, 1);
        QCOMPARE(frmEdit->windowTitle(), QString("Edit puzzle"));
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 1"));
        QCOMPARE(Grab(frmQuintaro->imgCopy), solution);
        QCOMPARE(PieceCellsInGrid(), 0);
    }

    void closeDuringSearchEndsIt() {
        PickBoard("8x8 without corners");
        frmQuintaro->chbNonStop->setChecked(true);
        ModalDriver driver;
        bool stillShown = false;
        DuringSearch closer(50, [&] {
            frmQuintaro->close();
            stillShown = frmQuintaro->isVisible();
        });
        Click(frmQuintaro->cmdStart);
        QVERIFY(stillShown);  // the window waits for the search to clean up
        QVERIFY(driver.boxes.isEmpty());
        QVERIFY(!frmQuintaro->isVisible());
        QVERIFY(!BusyCursor());
        QVERIFY(SolutionCount < 2170);
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
