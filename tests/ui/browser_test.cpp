// Looking back at the solutions of a search and sharing them: browsing with
// real key and wheel events, the pictures that the context menu copies and
// saves, checked after reading them back, and the reason under "Ready" when
// a board has no tiling.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPrintDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QXmlStreamReader>
#include <QtTest>
#include <vector>

#include "boardfile.h"
#include "browser.h"
#include "solutionpicture.h"
#include "uitest.h"

using namespace uitest;

namespace {

int PW() { return BoardWidth * 20 + 2; }
int PH() { return BoardHeight * 20 + 2; }

// The solution picture as the window shows it now.
QImage Picture() {
    return frmQuintaro->imgCopy->Surface().copy(0, 0, PW(), PH()).convertToFormat(QImage::Format_RGB32);
}

QString Label() { return frmQuintaro->lblOplNr->text(); }

// A key pressed on the window: it reaches whatever has the focus.
void Key(int key) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(key));
}

// One notch of the wheel over the picture: down steps forward.
void Wheel(int notches) {
    TPicture* picture = frmQuintaro->imgCopy;
    const QPointF at(20, 20);
    QWheelEvent event(at, picture->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(picture, &event);
}

// The focus frame: the window's child that lies just around the picture.
QWidget* FocusFrame() {
    const QRect around = frmQuintaro->imgCopy->geometry().adjusted(-3, -3, 3, 3);
    for (QWidget* child : frmQuintaro->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->geometry() == around) return child;
    return nullptr;
}

// The solution picture's context menu, opened by a real context-menu event.
QMenu* OpenMenu() {
    TPicture* picture = frmQuintaro->imgCopy;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(15, 15), picture->mapToGlobal(QPoint(15, 15)));
    QApplication::sendEvent(picture, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The entry with this text, its key letter's mark left out.
QAction* Entry(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (QString(action->text()).remove('&') == text) return action;
    return nullptr;
}

// Chooses an entry of the context menu as a user would: open it, pick one.
void Choose(const QString& text) {
    QMenu* menu = OpenMenu();
    QVERIFY(menu);
    QAction* action = Entry(menu, text);
    QVERIFY2(action && action->isEnabled(), qPrintable(text));
    menu->close();
    action->trigger();
}

// The driver also answers the print dialog, with Cancel.
class Driver : public ModalDriver {
public:
    int printShown = 0;

protected:
    void Answer(QWidget& modal) override {
        if (auto* print = qobject_cast<QPrintDialog*>(&modal)) {
            ++printShown;
            print->reject();
            return;
        }
        ModalDriver::Answer(modal);
    }
};

// The grid of solution `number` of the last search.
std::vector<int32_t> SolutionCells(int number) {
    std::vector<int32_t> cells(GridCells);
    frmQuintaro->Browser->Solutions().CopyTo(number, cells.data());
    return cells;
}

// Counts the SVG's shapes by their fill colour, the fill of a shape being its
// own or that of the nearest group around it.
QMap<QString, int> ShapesByFill(const QByteArray& svg, QString* error) {
    QMap<QString, int> shapes;
    QXmlStreamReader xml(svg);
    QStringList fills{"none"};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString fill = xml.attributes().value("fill").toString();
            fills.append(fill.isEmpty() ? fills.last() : fill);
            if (xml.name() == QLatin1String("path") || xml.name() == QLatin1String("rect") ||
                xml.name() == QLatin1String("polygon"))
                ++shapes[fills.last()];
        } else if (xml.isEndElement()) {
            fills.removeLast();
        }
    }
    if (xml.hasError()) *error = xml.errorString();
    return shapes;
}

QString PdfPages(const QString& path) {
    QProcess info;
    info.start("pdfinfo", {path});
    if (!info.waitForFinished(20000)) return "<no pdfinfo>";
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed();
    return "<no pages>";
}

}  // namespace

// The main window active again, as after the user closed a message box.
void Activate() {
    frmQuintaro->activateWindow();
    QTRY_VERIFY(frmQuintaro->isActiveWindow());
}

class BrowserTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }

    // A non-stop search of the board on display, to its end.
    void SearchNonStop(Driver& driver) {
        frmQuintaro->chbNonStop->setChecked(true);
        Click(frmQuintaro->cmdStart);
        QVERIFY(driver.Texts().value(0).startsWith("Ready"));
        Activate();
    }

private slots:
    void initTestCase() {
        InitPieces();
        QuietPlatformWarnings();
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(dir.isValid());
    }
    void init() {
        StartWindows();
        // Keys go where the focus is, as on a desktop.
        frmQuintaro->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frmQuintaro));
    }
    void cleanup() { CloseWindows(); }

    // Every solution is shown again exactly as the search drew it, through
    // the keys once a click has given the picture the focus, and the wheel.
    void browseWithKeysAndWheel() {
        Driver driver;
        QList<QImage> drawn;  // solutions 1 to 5, as the dialog showed them
        driver.onHoera = [&drawn](TfrmHoera& d) {
            drawn.append(Picture());
            // From the fifth on, the rest runs non-stop.
            if (drawn.size() == 5) Click(d.chbNonStop);
            Click(d.cmdOk);
        };
        Click(frmQuintaro->cmdStart);
        Activate();
        QCOMPARE(driver.hoeraShown, 5);
        QCOMPARE(Label(), QString("Solution 1010"));
        const QImage last = Picture();

        // Keys mean nothing to the picture before it has the focus.
        frmQuintaro->cmdStart->setFocus();
        Key(Qt::Key_Home);
        QCOMPARE(Label(), QString("Solution 1010"));
        QVERIFY(!FocusFrame() || !FocusFrame()->isVisible());

        QTest::mouseClick(frmQuintaro->imgCopy, Qt::LeftButton, {}, QPoint(30, 30));
        QVERIFY(frmQuintaro->imgCopy->hasFocus());
        QWidget* frame = FocusFrame();
        QVERIFY(frame && frame->isVisible());
        // The frame lies outside the picture: the window still shows every
        // pixel of it, and the frame's colour right around it.
        const QImage window = frmQuintaro->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint at = frmQuintaro->imgCopy->pos();
        QCOMPARE(window.copy(QRect(at, QSize(PW(), PH()))), last);
        const QRgb highlight = frmQuintaro->palette().color(QPalette::Highlight).rgb();
        QCOMPARE(window.pixel(at.x() - 2, at.y() + PH() / 2), highlight);
        QCOMPARE(window.pixel(at.x() + PW() + 1, at.y() + PH() / 2), highlight);

        Key(Qt::Key_Home);
        QCOMPARE(Label(), QString("Solution 1 of 1010"));
        QCOMPARE(Picture(), drawn[0]);
        for (int k = 2; k <= 5; ++k) {
            Key(Qt::Key_Right);
            QCOMPARE(Label(), QString("Solution %1 of 1010").arg(k));
            QCOMPARE(Picture(), drawn[k - 1]);
        }
        Key(Qt::Key_End);
        QCOMPARE(Label(), QString("Solution 1010 of 1010"));
        QCOMPARE(Picture(), last);
        Key(Qt::Key_PageUp);
        QCOMPARE(Label(), QString("Solution 1000 of 1010"));
        Key(Qt::Key_PageDown);
        QCOMPARE(Label(), QString("Solution 1010 of 1010"));
        Key(Qt::Key_Right);  // no further than the last
        QCOMPARE(Label(), QString("Solution 1010 of 1010"));
        Key(Qt::Key_Left);
        QCOMPARE(Label(), QString("Solution 1009 of 1010"));

        Key(Qt::Key_Home);
        Key(Qt::Key_Left);  // no further than the first
        QCOMPARE(Label(), QString("Solution 1 of 1010"));
        Wheel(2);
        QCOMPARE(Label(), QString("Solution 3 of 1010"));
        QCOMPARE(Picture(), drawn[2]);
        Wheel(-1);
        QCOMPARE(Label(), QString("Solution 2 of 1010"));
        QCOMPARE(Picture(), drawn[1]);

        // Elsewhere the keys are the window's again, and the frame goes.
        QTest::keyClick(frmQuintaro, Qt::Key_Tab);
        QVERIFY(!frmQuintaro->imgCopy->hasFocus());
        QVERIFY(!frame->isVisible());
        Key(Qt::Key_End);
        QCOMPARE(Label(), QString("Solution 2 of 1010"));

        // A new search forgets the old one: stopped at its first solution,
        // it has one to show.
        frmQuintaro->chbNonStop->setChecked(false);
        driver.onHoera = [](TfrmHoera& d) { Click(d.cmdCancel); };
        Click(frmQuintaro->cmdStart);
        Activate();
        QCOMPARE(frmQuintaro->Browser->Solutions().Count(), 1);
        QTest::mouseClick(frmQuintaro->imgCopy, Qt::LeftButton);
        Key(Qt::Key_End);
        QCOMPARE(Label(), QString("Solution 1 of 1"));
        QCOMPARE(Picture(), drawn[0]);

        // Another board starts afresh: nothing to step through.
        PickBoard("6x10 rectangle");
        QCOMPARE(frmQuintaro->Browser->Solutions().Count(), 0);
        QTest::mouseClick(frmQuintaro->imgCopy, Qt::LeftButton);
        Key(Qt::Key_End);
        Wheel(1);
        QCOMPARE(Label(), QString("Solution 0"));
    }

    // A PNG of one solution, read back: the window's picture made twice as
    // large, with the piece colours at every square's centre and the
    // outlines exactly where pieces meet. The clipboard gets the same image.
    void savedAndCopiedPng() {
        Driver driver;
        SearchNonStop(driver);
        QTest::mouseClick(frmQuintaro->imgCopy, Qt::LeftButton);
        Key(Qt::Key_Home);
        Key(Qt::Key_Right);
        const QImage shown = Picture();

        QString suggested;
        driver.onSaveDialog = [this, &suggested](QFileDialog& d) {
            suggested = d.findChild<QLineEdit*>("fileNameEdit")->text();
            TypeFileName(d, Path("two.png"));
        };
        Choose("Save picture...");
        QCOMPARE(driver.saveDialogShown, 1);
        QCOMPARE(suggested, QString("5x12 rectangle solution 2.png"));
        const QImage png = QImage(Path("two.png")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(png.size(), QSize(PW() * 2, PH() * 2));
        QCOMPARE(png, shown.scaled(PW() * 2, PH() * 2));

        const std::vector<int32_t> cells = SolutionCells(2);
        auto cell = [&cells](int r, int c) { return cells[r * RowStride + c + 1]; };
        const QRgb black = qRgb(0, 0, 0);
        for (int r = 0; r < BoardHeight; ++r)
            for (int c = 0; c < BoardWidth; ++c) {
                QCOMPARE(png.pixel((20 * c + 11) * 2, (20 * r + 11) * 2), PieceColours[cell(r, c)]);
                // The edge to the left and the edge above, halfway along.
                if (c > 0) {
                    const QRgb edge = png.pixel(40 * c, (20 * r + 11) * 2);
                    QCOMPARE(edge, cell(r, c) != cell(r, c - 1) ? black : PieceColours[cell(r, c)]);
                }
                if (r > 0) {
                    const QRgb edge = png.pixel((20 * c + 11) * 2, 40 * r);
                    QCOMPARE(edge, cell(r, c) != cell(r - 1, c) ? black : PieceColours[cell(r, c)]);
                }
            }
        QCOMPARE(png.pixel(0, 0), black);
        QCOMPARE(png.pixel(png.width() - 1, png.height() - 1), black);

        Choose("Copy picture");
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), png);
    }

    // An SVG of one solution parses as XML and holds one shape per piece.
    void savedSvgHasOneShapePerPiece() {
        Driver driver;
        SearchNonStop(driver);
        driver.onSaveDialog = [this](QFileDialog& d) { TypeFileName(d, Path("last.svg")); };
        Choose("Save picture...");
        QString error;
        const QMap<QString, int> shapes = ShapesByFill(ReadAll(Path("last.svg")), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (int p = 1; p <= 12; ++p) QCOMPARE(shapes.value(QColor(PieceColours[p]).name()), 1);
    }

    // All solutions as a sheet: a PDF of as many A4 pages as needed (1010
    // pictures, 10 across and 6 rows a page: 17 pages), a PNG whose small
    // pictures hold the right colours, an SVG with a shape per piece of
    // every solution.
    void sheets() {
        Driver driver;
        SearchNonStop(driver);
        QString name, suggested;
        driver.onSaveDialog = [&name, &suggested](QFileDialog& d) {
            suggested = d.findChild<QLineEdit*>("fileNameEdit")->text();
            TypeFileName(d, name);
        };
        name = Path("all.pdf");
        Choose("Save all solutions as a sheet...");
        QCOMPARE(suggested, QString("5x12 rectangle solutions.pdf"));
        if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) QSKIP("pdfinfo is not installed");
        QCOMPARE(PdfPages(name), QString("17"));
        if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
            QProcess text;
            text.start("pdftotext", {"-f", "17", "-l", "17", name, "-"});
            QVERIFY(text.waitForFinished(20000));
            QVERIFY2(text.readAllStandardOutput().startsWith("5x12 rectangle: 1010 solutions, page 17 of 17\n"),
                     "the last page's heading");
        }

        name = Path("all.png");
        Choose("Save all solutions as a sheet...");
        const QImage sheet = QImage(name).convertToFormat(QImage::Format_RGB32);
        // Pictures in cells of 118 x 284 units, 16 units of margin, drawn at
        // 0.4 pixels a unit; about square: 21 rows of 50 (sqrt(1010 * 284 /
        // 118) is 49.3).
        QCOMPARE(sheet.size(), QSize(2367, 2392));
        for (int n : {1, 2, 51, 1010}) {
            const std::vector<int32_t> cells = SolutionCells(n);
            const double x0 = 8 + (n - 1) % 50 * 118, y0 = 8 + (n - 1) / 50 * 284 + 26;
            for (int r = 0; r < BoardHeight; ++r)
                for (int c = 0; c < BoardWidth; ++c) {
                    const QPoint centre(int((x0 + 20 * c + 11) * 0.4), int((y0 + 20 * r + 11) * 0.4));
                    QCOMPARE(sheet.pixel(centre), PieceColours[cells[r * RowStride + c + 1]]);
                }
        }

        name = Path("all.svg");
        Choose("Save all solutions as a sheet...");
        QString error;
        const QMap<QString, int> shapes = ShapesByFill(ReadAll(name), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (int p = 1; p <= 12; ++p) QCOMPARE(shapes.value(QColor(PieceColours[p]).name()), 1010);
    }

    // Print goes through the print dialog; Cancel prints nothing. Without
    // solutions there is no sheet to save or print; a bad name is refused
    // with a message.
    void printAndRefusals() {
        Driver driver;
        QMenu* menu = OpenMenu();
        QVERIFY(menu);
        QVERIFY(Entry(menu, "Copy picture")->isEnabled());
        QVERIFY(!Entry(menu, "Save all solutions as a sheet...")->isEnabled());
        QVERIFY(!Entry(menu, "Print...")->isEnabled());
        menu->close();

        SearchNonStop(driver);
        Choose("Print...");
        QTRY_COMPARE(driver.printShown, 1);

        driver.onSaveDialog = [this](QFileDialog& d) { TypeFileName(d, Path("picture.jpg")); };
        Choose("Save picture...");
        QTRY_COMPARE(driver.boxes.size(), 2);
        QCOMPARE(driver.boxes[1].text,
                 QString("Cannot save \"%1\": a picture is saved as .png or .svg").arg(Path("picture.jpg")));
        QVERIFY(!QFile::exists(Path("picture.jpg")));
    }

    // A sheet or picture that cannot be written leaves what was there and
    // says why in a box, the name shown as it is even where it looks like
    // markup: on the real /dev/full through a link, which stays a device.
    void failedSavesKeepTheirTarget() {
        Driver driver;
        SearchNonStop(driver);
        const QString link = Path("<h1>full <font color=red>red.pdf");
        QFile::remove(link);
        QVERIFY(QFile::link("/dev/full", link));
        QString name = link;
        driver.onSaveDialog = [&name](QFileDialog& d) { TypeFileName(d, name); };
        Choose("Save all solutions as a sheet...");
        // The save dialog asks first whether to replace the existing name.
        QTRY_COMPARE(driver.boxes.size(), 3);
        QCOMPARE(driver.boxes[2].text, QString("Cannot save \"%1\": No space left on device").arg(link));
        QVERIFY(driver.boxes[2].plainText);
        QVERIFY(QFileInfo("/dev/full").exists() && !QFileInfo("/dev/full").isFile());

        QFile::remove(Path("gone"));
        QVERIFY(QFile::link(Path("gone"), Path("dangling.png")));
        name = Path("dangling.png");
        Choose("Save picture...");
        QTRY_COMPARE(driver.boxes.size(), 4);
        QCOMPARE(driver.boxes[3].text, QString("Cannot save \"%1\": it is a symbolic link to a file that does not "
                                               "exist")
                                           .arg(name));
        QVERIFY(QFileInfo(name).isSymLink() && !QFile::exists(Path("gone")));
    }

    // Why there is no tiling, under "Ready" in the same box.
    void reasonUnderReady_data() {
        QTest::addColumn<QString>("board");  // a drawn board, or a catalogue name
        QTest::addColumn<QString>("text");
        QTest::newRow("61 squares") << "..........\n..........\n..........\n..........\n..........\n..........\n.\n"
                                    << "Ready\n\nNo tiling: the board has more than 60 squares (61), and the twelve "
                                       "pieces cover 60";
        QTest::newRow("59 squares") << "X.........\n..........\n..........\n..........\n..........\n..........\n"
                                    << "Ready\n\nNo tiling: the board has 59 squares, not a multiple of five";
        QTest::newRow("pocket of three")
            << "...X......\nXXXX......\n..........\n..........\n..........\n..........\n"
            << "Ready\n\nNo tiling: a region of 3 squares at row 1, column 1 is cut off from the rest, and 3 is "
               "not a multiple of five";
        QTest::newRow("Rhomb") << "Rhomb"
                               << "Ready\n\nNo tiling: the search found no tiling";
        QTest::newRow("tiled") << "3x20 rectangle"
                               << "Ready";
    }
    void reasonUnderReady() {
        QFETCH(QString, board);
        QFETCH(QString, text);
        if (board.contains('\n')) {
            EditGrid drawing;
            std::string error;
            QVERIFY(ParseBoardText(board.toStdString(), drawing, error));
            CropDrawing(drawing, MaxBoardSide);
            frmQuintaro->ShowBoard();
        } else {
            PickBoard(board);
        }
        Driver driver;
        SearchNonStop(driver);
        QCOMPARE(driver.Texts(), QStringList{text});
    }
};

QTEST_MAIN(BrowserTest)
#include "browser_test.moc"
