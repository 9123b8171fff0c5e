// Boards with pieces in place in the windows: a board file named at start,
// shown with its pieces in their colours and solved by listing every
// completion; the editor showing them, leaving them to single clicks,
// taking one off with Delete and saving them.
#include <QProcess>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include "boardfiles.h"
#include "completions.h"
#include "startup.h"
#include "uitest.h"

using namespace uitest;

namespace {

// The 6 x 10 rectangle with the T in its top left corner: 501 completions.
const QByteArray TInCorner = "bbb...\n.b....\n.b....\n......\n......\n......\n......\n......\n......\n......\n";

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The colour in the middle of the square at row r, column c of a picture.
QRgb SquareColour(const TPicture& picture, int r, int c) { return picture.Surface().pixel(20 * c + 11, 20 * r + 11); }

void ClickSquare(int col, int row) {
    QTest::mouseClick(frmEdit->DrgEditVeld, Qt::LeftButton, {}, frmEdit->DrgEditVeld->CellRect(col, row).center());
}

// Answers what the program asks: file dialogs with `file` (or cancel),
// message boxes with OK, the editor with `whileOpen`.
class Driver : public ModalWatcher {
public:
    QString file;
    std::function<void(TfrmEdit&)> whileOpen = [](TfrmEdit& d) { Click(d.cmdCancel); };
    QStringList boxes;

protected:
    void Answer(QWidget& modal) override {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            boxes << box->text();
            box->accept();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(&modal)) {
            if (file.isEmpty()) {
                dialog->reject();
                return;
            }
            TypeFileName(*dialog, file);
        } else if (auto* hoera = qobject_cast<TfrmHoera*>(&modal)) {
            Click(hoera->cmdCancel);
        } else if (auto* edit = qobject_cast<TfrmEdit*>(&modal)) {
            whileOpen(*edit);
            if (edit->isVisible()) edit->reject();
        }
    }
};

}  // namespace

class PiecesTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    QString Work() const { return home_.path() + "/work"; }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        qputenv("HOME", QFile::encodeName(home_.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path() + "/data"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.path() + "/config"));
        QuietPlatformWarnings();
        QApplication::setQuitOnLastWindowClosed(false);
        InitPieces();
        QVERIFY(QDir().mkpath(Work()));
    }

    void cleanup() { DeleteWindows(); }

    // `quintaro FILE` with a piece in place: the piece on both pictures in
    // its colour, the symmetry line's own text, and Start lists the
    // completions, the same file as quintaro-solve writes.
    void fileWithPiecesSolved() {
        const QString board = Work() + "/t in corner.quintaro";
        QVERIFY(WriteFile(board, TInCorner));
        OpenWindows(board);
        QVERIFY(QTest::qWaitForWindowExposed(frmQuintaro));
        QCOMPARE(frmQuintaro->cmbPuzzels->currentText(), QString("t in corner"));
        QCOMPARE(frmQuintaro->lblSyms->text(), QString(EveryCompletionListed));
        for (const TPicture* picture : {frmQuintaro->imgVeld, frmQuintaro->imgCopy}) {
            QCOMPARE(SquareColour(*picture, 0, 0), PieceColours[1]);
            QCOMPARE(SquareColour(*picture, 2, 1), PieceColours[1]);
            QCOMPARE(SquareColour(*picture, 0, 3), PieceColours[0]);
        }
        // in the grid the piece's squares are free, as every board's are
        QCOMPARE(CountFreeSquares(), 60);

        Driver driver;
        driver.file = Work() + "/completions.txt";
        frmQuintaro->chbNonStop->setChecked(true);
        frmQuintaro->chbSaveIt->setChecked(true);
        Click(frmQuintaro->cmdStart);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 501"));
        QCOMPARE(driver.boxes, QStringList{"Ready"});
        QCOMPARE(frmQuintaro->lblSyms->text(), QString(EveryCompletionListed));
        // the last completion on the solution picture holds the T
        QCOMPARE(SquareColour(*frmQuintaro->imgCopy, 1, 1), PieceColours[1]);

        QProcess solver;
        solver.start(QUINTARO_SOLVE, {"--quiet", "--board-file", board, "--out", Work() + "/solver.txt"});
        QVERIFY(solver.waitForFinished(60000));
        QCOMPARE(solver.exitCode(), 0);
        const QByteArray window = ReadFile(driver.file);
        QVERIFY(window.startsWith("Solution 1:\r\nbbb"));
        QVERIFY(window == ReadFile(Work() + "/solver.txt"));
    }

    // A board whose pieces leave no completion says why under "Ready".
    void noCompletionSaysWhy() {
        const QString board = Work() + "/shut in.quintaro";
        QVERIFY(WriteFile(board, "c.c..\nccc..\n.....\n"));
        OpenWindows(board);
        QVERIFY(QTest::qWaitForWindowExposed(frmQuintaro));
        Driver driver;
        frmQuintaro->chbNonStop->setChecked(true);
        Click(frmQuintaro->cmdStart);
        QCOMPARE(driver.boxes.size(), 1);
        QVERIFY2(driver.boxes[0].endsWith("No tiling: a region of 1 square at row 1, column 2 is cut off from the "
                                          "rest, and 1 is not a multiple of five"),
                 qPrintable(driver.boxes[0]));
    }

    // The editor shows the pieces in place in their colours; a click on one
    // changes nothing, Delete on one takes the whole piece off (undone as
    // one step), Save writes the letters, and OK keeps them.
    void editorKeepsPieces() {
        const QString board = Work() + "/edit me.quintaro";
        QVERIFY(WriteFile(board, TInCorner));
        OpenWindows(board);
        QVERIFY(QTest::qWaitForWindowExposed(frmQuintaro));
        Driver driver;
        driver.file = Work() + "/saved.quintaro";
        bool checked = false;
        driver.whileOpen = [&](TfrmEdit& d) {
            // the 6 x 10 board centred on the grid of 22: columns 8 to 13,
            // rows 6 to 15
            QCOMPARE(int(EditCells.Cells[8][6]), 2);
            QCOMPARE(int(EditCells.Cells[9][8]), 2);
            QCOMPARE(int(EditCells.Cells[11][6]), 1);
            QCOMPARE(EditCount, 60);
            const QImage shown = d.DrgEditVeld->grab().toImage();
            QCOMPARE(shown.pixel(d.DrgEditVeld->CellRect(9, 7).center()), PieceColours[1]);

            ClickSquare(8, 6);
            QCOMPARE(int(EditCells.Cells[8][6]), 2);
            QCOMPARE(EditCount, 60);
            // a drag from a piece draws nothing either
            QTest::mousePress(d.DrgEditVeld, Qt::LeftButton, {}, d.DrgEditVeld->CellRect(9, 6).center());
            QTest::mouseMove(d.DrgEditVeld, d.DrgEditVeld->CellRect(9, 3).center());
            QTest::mouseRelease(d.DrgEditVeld, Qt::LeftButton, {}, d.DrgEditVeld->CellRect(9, 3).center());
            QCOMPARE(int(EditCells.Cells[9][4]), 0);
            QCOMPARE(EditCount, 60);

            // Delete on a free square still clears the grid; undone
            ClickSquare(12, 12);
            ClickSquare(12, 12);
            QTest::keyClick(d.DrgEditVeld, Qt::Key_Delete);
            QCOMPARE(EditCount, 0);
            d.UndoStack->undo();
            QCOMPARE(EditCount, 60);
            QCOMPARE(int(EditCells.Cells[9][8]), 2);

            // Delete on the piece takes all of it off, its squares stay
            d.DrgEditVeld->SetCurrent(9, 7);
            QTest::keyClick(d.DrgEditVeld, Qt::Key_Delete);
            for (const auto& [c, r] : {std::pair{8, 6}, {9, 6}, {10, 6}, {9, 7}, {9, 8}})
                QCOMPARE(int(EditCells.Cells[c][r]), 1);
            QCOMPARE(EditCount, 60);
            d.UndoStack->undo();
            QCOMPARE(int(EditCells.Cells[10][6]), 2);
            QCOMPARE(EditCount, 60);

            Click(d.cmdSave);
            QCOMPARE(ReadFile(driver.file), TInCorner);
            Click(d.cmdOK);
            checked = true;
        };
        Click(frmQuintaro->cmdEditVeld);
        QVERIFY(checked);
        QCOMPARE(int(PiecesInPlace[Cell(0, 0)]), 1);
        QCOMPARE(int(PiecesInPlace[Cell(2, 1)]), 1);
        QCOMPARE(CountPiecesInPlace(), 1);
        QCOMPARE(frmQuintaro->lblSyms->text(), QString(EveryCompletionListed));
        QCOMPARE(SquareColour(*frmQuintaro->imgVeld, 0, 2), PieceColours[1]);
    }
};

QTEST_MAIN(PiecesTest)
#include "pieces_test.moc"
