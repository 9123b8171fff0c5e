// The board editor driven as a user drives it: opened from "Edit...", squares
// clicked on the real grid, the question answered, and the board it leaves
// checked in the grid, on screen and in a search.
#include <QScreen>
#include <QtTest>

#include "editor_grid.h"

using namespace uitest;

namespace {

// The whole grid, clear but for a rectangle of set squares.
QStringList GridWithRect(int left, int top, int width, int height) {
    QStringList rows = EmptyGrid();
    for (int r = top; r < top + height; ++r)
        for (int c = left; c < left + width; ++c) rows[r][c] = 'X';
    return rows;
}

// Every cell that is not a square of the board must be blocked.
bool OutsideBoardBlocked() {
    for (int i = 0; i < GridCells; ++i) {
        const int r = i / RowStride, c = i % RowStride - 1;
        const bool inBoard = i > 0 && c >= 0 && c < BoardWidth && r < BoardHeight;
        if (!inBoard && BoardCells[i] != -1) return false;
    }
    return true;
}

QWidget* NextTabStop(QWidget* w) {
    do w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    return w;
}

void ClickSquare(int col, int row) {
    QTest::mouseClick(frmEdit->DrgEditVeld, Qt::LeftButton, {}, frmEdit->DrgEditVeld->CellRect(col, row).center());
}

// Clicks every 'X' of a drawing, row by row.
void ClickSquares(const QStringList& drawing) {
    for (int r = 0; r < drawing.size(); ++r)
        for (int c = 0; c < drawing[r].size(); ++c)
            if (drawing[r][c] == 'X') ClickSquare(c, r);
}

// The start-up board, the 5 x 12 rectangle, as the editor shows it.
const QStringList Start5x12 = GridWithRect(8, 5, 5, 12);

// Clicks away the start-up board, square by square.
void EmptyStartBoard() {
    QCOMPARE(Drawing(), Start5x12);
    ClickSquares(Start5x12);
    QCOMPARE(Drawing(), QStringList(EditSide, QString(EditSide, '-')));
    QCOMPARE(EditCount, 0);
    QCOMPARE(frmEdit->lblCount->text(), QString("0"));
}

struct Question {
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

enum class Reply { Yes, No, Escape };

/*
 * Answers the modal windows as a user would: the editor by running
 * `whileOpen` (which must close it), message boxes with the next of
 * `replies` (Yes or OK once they run out), the solution dialog with Stop.
 * Answers are queued rather than given inside the timer, so the question that
 * OK raises inside the editor is answered too.
 */
class EditorDriver : public ModalWatcher {
public:
    std::function<void(TfrmEdit&)> whileOpen = [](TfrmEdit& d) { Click(d.cmdCancel); };
    QList<Reply> replies;
    QList<Question> questions;
    int editShown = 0;
    bool editLeftOpen = false;

    QStringList Texts() const {
        QStringList texts;
        for (const Question& q : questions) texts << q.text;
        return texts;
    }

protected:
    void Answer(QWidget& modal) override {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            questions.append({box->windowTitle(), box->text(), box->standardButtons()});
            const Reply reply = replies.isEmpty() ? Reply::Yes : replies.takeFirst();
            if (reply == Reply::Escape) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            QAbstractButton* button = box->button(reply == Reply::No ? QMessageBox::No : QMessageBox::Yes);
            if (!button) button = box->button(QMessageBox::Ok);
            if (button)
                Click(button);
            else
                box->reject();
        } else if (auto* hoera = qobject_cast<TfrmHoera*>(&modal)) {
            Click(hoera->cmdCancel);
        } else if (auto* edit = qobject_cast<TfrmEdit*>(&modal)) {
            ++editShown;
            whileOpen(*edit);
            // A failed check inside returns early; close all the same so the
            // test ends instead of waiting.
            if (edit->isVisible()) {
                editLeftOpen = true;
                edit->reject();
            }
        }
    }
};

}  // namespace

Q_DECLARE_METATYPE(Reply)

class EditVeldTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        InitPieces();
        QuietPlatformWarnings();
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void init() { StartWindows(); }
    void cleanup() { CloseWindows(); }

    void window() {
        EditorDriver driver;
        driver.whileOpen = [](TfrmEdit& d) {
            QCOMPARE(d.windowTitle(), QString("Edit puzzle"));
            // At (216, 123) where the screen has room, else moved in.
            const QRect area = d.screen()->availableGeometry();
            QCOMPARE(d.frameGeometry().size(), QSize(661, 513));
            QVERIFY(area.contains(d.frameGeometry()));
            if (area.contains(QRect(216, 123, 661, 513))) QCOMPARE(d.frameGeometry().topLeft(), QPoint(216, 123));
            QVERIFY(d.minimumSize() != d.maximumSize());
            QVERIFY(d.cmdOK->isDefault());
            QCOMPARE(d.cmdOK->text(), QString("OK"));
            QCOMPARE(d.cmdOK->geometry(), QRect(552, 8, 81, 33));
            QCOMPARE(d.cmdCancel->text(), QString("Cancel"));
            QCOMPARE(d.cmdCancel->geometry(), QRect(552, 56, 81, 33));
            QCOMPARE(d.lblCount->pos(), QPoint(560, 440));
            QVERIFY(d.lblCount->font().bold());
            QCOMPARE(d.lblCount->font().pixelSize(), 24);
            QCOMPARE(NextTabStop(d.cmdOK), d.cmdCancel);
            QCOMPARE(NextTabStop(d.cmdCancel), d.DrgEditVeld);

            // 22 x 22 squares of 22 x 20 pixels with 2-pixel grid lines, all
            // inside the grid, which is docked to the left at full height.
            QCOMPARE(d.DrgEditVeld->geometry(), QRect(0, 0, 529, d.height()));
            QCOMPARE(d.DrgEditVeld->CellRect(1, 1), QRect(24, 22, 22, 20));
            QCOMPARE(d.DrgEditVeld->CellRect(21, 21), QRect(504, 462, 22, 20));
            d.resize(d.width() + 30, d.height() + 40);
            QCOMPARE(d.DrgEditVeld->geometry(), QRect(0, 0, 529, d.height()));
            QCOMPARE(ShownDrawing(), Start5x12);
            Click(d.cmdCancel);
        };
        Click(frmQuintaro->cmdEditVeld);
        QCOMPARE(driver.editShown, 1);
        QVERIFY(!driver.editLeftOpen);
    }

    void opensCentred_data() {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QStringList>("drawing");
        QTest::newRow("5x12") << "5x12 rectangle" << GridWithRect(8, 5, 5, 12);
        QTest::newRow("6x10") << "6x10 rectangle" << GridWithRect(8, 6, 6, 10);
        QTest::newRow("3x20") << "3x20 rectangle" << GridWithRect(9, 1, 3, 20);
    }

    // OK without a change gives the same board back, with no question.
    void opensCentred() {
        QFETCH(QString, board);
        QFETCH(QStringList, drawing);
        PickBoard(board);
        const QList<int32_t> before = BoardState();
        EditorDriver driver;
        driver.whileOpen = [&](TfrmEdit& d) {
            QCOMPARE(Drawing(), drawing);
            QCOMPARE(ShownDrawing(), drawing);
            QCOMPARE(EditCount, 60);
            QCOMPARE(d.lblCount->text(), QString("60"));
            Click(d.cmdOK);
        };
        Click(frmQuintaro->cmdEditVeld);
        QCOMPARE(driver.editShown, 1);
        QVERIFY(!driver.editLeftOpen);
        QVERIFY(driver.questions.isEmpty());
        QCOMPARE(BoardState(), before);
        QCOMPARE(frmQuintaro->windowTitle(), board);
        QCOMPARE(frmQuintaro->cmbPuzzels->currentText(), board);
    }

    void catalogueRoundTrip_data() {
        QTest::addColumn<int>("entry");
        for (int e = 1; e <= LastPuzzel; ++e) QTest::newRow(Puzzels[e].Name.c_str()) << e;
    }

    // Every catalogue board, holes and ragged outlines included, goes through
    // the editor unchanged.
    void catalogueRoundTrip() {
        QFETCH(int, entry);
        PickBoard(QString::fromStdString(Puzzels[entry].Name));
        const QList<int32_t> before = BoardState();
        EditorDriver driver;
        driver.whileOpen = [](TfrmEdit& d) { Click(d.cmdOK); };
        Click(frmQuintaro->cmdEditVeld);
        QCOMPARE(driver.editShown, 1);
        QCOMPARE(BoardState(), before);
    }

    void clicksToggle() {
        const QList<int32_t> before = BoardState();
        EditorDriver driver;
        driver.whileOpen = [](TfrmEdit& d) {
            ClickSquare(0, 0);
            QStringList expected = Start5x12;
            expected[0][0] = 'X';
            QCOMPARE(Drawing(), expected);
            QCOMPARE(ShownDrawing(), expected);
            QCOMPARE(EditCount, 61);
            QCOMPARE(d.lblCount->text(), QString("61"));

            ClickSquare(0, 0);
            QCOMPARE(Drawing(), Start5x12);
            QCOMPARE(EditCount, 60);
            QCOMPARE(d.lblCount->text(), QString("60"));

            ClickSquare(8, 5);
            ClickSquare(8, 5);
            QCOMPARE(Drawing(), Start5x12);
            QCOMPARE(ShownDrawing(), Start5x12);
            QCOMPARE(EditCount, 60);

            // The third click clears a square that was painted white while
            // current; the hatch must not be drawn over that white.
            for (int i = 0; i < 3; ++i) ClickSquare(10, 10);
            expected = Start5x12;
            expected[10][10] = '-';
            QCOMPARE(Drawing(), expected);
            QCOMPARE(ShownDrawing(), expected);
            QCOMPARE(EditCount, 59);

            // Beyond the last column there is no square to toggle.
            QTest::mouseClick(d.DrgEditVeld, Qt::LeftButton, {}, QPoint(528, 5));
            QCOMPARE(Drawing(), expected);
            QCOMPARE(EditCount, 59);
            Click(d.cmdCancel);
        };
        Click(frmQuintaro->cmdEditVeld);
        QCOMPARE(driver.editShown, 1);
        QVERIFY(!driver.editLeftOpen);
        QCOMPARE(BoardState(), before);
    }

    void keyboard() {
        const QList<int32_t> before = BoardState();
        EditorDriver driver;
        driver.whileOpen = [](TfrmEdit& d) {
            TDrawGrid* grid = d.DrgEditVeld;
            QCOMPARE(grid->Col(), 0);
            QCOMPARE(grid->Row(), 0);
            for (int i = 0; i < 8; ++i) QTest::keyClick(grid, Qt::Key_Right);
            for (int i = 0; i < 5; ++i) QTest::keyClick(grid, Qt::Key_Down);
            QCOMPARE(grid->Col(), 8);
            QCOMPARE(grid->Row(), 5);
            QCOMPARE(Drawing(), Start5x12);
            QCOMPARE(EditCount, 60);

            QTest::keyClick(grid, Qt::Key_Space);
            QStringList expected = Start5x12;
            expected[5][8] = '-';
            QCOMPARE(Drawing(), expected);
            QCOMPARE(ShownDrawing(), expected);
            QCOMPARE(d.lblCount->text(), QString("59"));
            QTest::keyClick(grid, Qt::Key_Space);
            QCOMPARE(Drawing(), Start5x12);
            QCOMPARE(ShownDrawing(), Start5x12);
            QCOMPARE(d.lblCount->text(), QString("60"));

            // The current square stops at the edges.
            for (int i = 0; i < 10; ++i) QTest::keyClick(grid, Qt::Key_Up);
            for (int i = 0; i < 30; ++i) QTest::keyClick(grid, Qt::Key_Right);
            QCOMPARE(grid->Col(), 21);
            QCOMPARE(grid->Row(), 0);
            QCOMPARE(Drawing(), Start5x12);

            // Enter on the grid is the window's OK.
            QTest::keyClick(grid, Qt::Key_Return);
            QVERIFY(!d.isVisible());
        };
        Click(frmQuintaro->cmdEditVeld);
        QCOMPARE(driver.editShown, 1);
        QVERIFY(!driver.editLeftOpen);
        QVERIFY(driver.questions.isEmpty());
        QCOMPARE(BoardState(), before);
    }

    // Every opening puts the focus on OK, however the last one ended, so
    // Space and Enter answer OK; the window cannot be made so small that OK,
    // Cancel or the counter is cut off.
    void focusOnOkAndSmallestSize() {
        const QList<int32_t> before = BoardState();
        EditorDriver driver;
        int opening = 0;
        driver.whileOpen = [&](TfrmEdit& d) {
            ++opening;
            QCOMPARE(d.focusWidget(), d.cmdOK);
            if (opening == 1) {
                // The focus left on the grid, then Space: it toggles a square
                // there, and Esc closes.
                d.DrgEditVeld->setFocus();
                QTest::keyClick(d.DrgEditVeld, Qt::Key_Space);
                QCOMPARE(EditCount, 61);
                QTest::keyClick(d.DrgEditVeld, Qt::Key_Escape);
            } else if (opening == 2) {
                // The focus left on Cancel by Tab, and pressed.
                QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
                QCOMPARE(d.focusWidget(), d.cmdCancel);
                QTest::keyClick(d.focusWidget(), Qt::Key_Space);
            } else {
                d.resize(100, 100);
                QCOMPARE(d.size(), d.minimumSize());
                for (const QWidget* control : std::initializer_list<const QWidget*>{d.cmdOK, d.cmdCancel, d.lblCount})
                    QVERIFY(d.rect().contains(control->geometry()));
                QCOMPARE(d.DrgEditVeld->height(), d.height());
                QTest::keyClick(d.focusWidget(), Qt::Key_Space);
            }
            QVERIFY(!d.isVisible());
        };
        for (int i = 0; i < 3; ++i) Click(frmQuintaro->cmdEditVeld);
        QCOMPARE(driver.editShown, 3);
        QVERIFY(!driver.editLeftOpen);
        // Space on OK accepted the unchanged 60 squares without a question.
        QVERIFY(driver.questions.isEmpty());
        QCOMPARE(BoardState(), before);
    }

    void notSixtyAsks_data() {
        QTest::addColumn<QPoint>("square");
        QTest::addColumn<Reply>("firstReply");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("board");
        QStringList fiftyNine(12, QString(5, '.'));
        fiftyNine[0][0] = '#';
        QStringList sixtyOne(12, QString(".....#"));
        sixtyOne[11] = "......";
        QTest::newRow("59, No") << QPoint(8, 5) << Reply::No << 59 << fiftyNine;
        QTest::newRow("61, No") << QPoint(13, 16) << Reply::No << 61 << sixtyOne;
        QTest::newRow("61, Esc") << QPoint(13, 16) << Reply::Escape << 61 << sixtyOne;
    }

    // The first answer keeps the editor open with the drawing as it was; Yes
    // at the second OK writes the board as drawn.
    void notSixtyAsks() {
        QFETCH(QPoint, square);
        QFETCH(Reply, firstReply);
        QFETCH(int, count);
        QFETCH(QStringList, board);
        const QList<int32_t> before = BoardState();
        EditorDriver driver;
        driver.replies = {firstReply, Reply::Yes};
        driver.whileOpen = [&](TfrmEdit& d) {
            ClickSquare(square.x(), square.y());
            const QStringList drawn = Drawing();
            Click(d.cmdOK);
            QCOMPARE(driver.questions.size(), 1);
            // The question as it always was, and the count on a line of its own.
            QCOMPARE(driver.questions[0].text,
                     QString("Surface should be 60 squares!. Are you sure?\nThe board has %1 squares.").arg(count));
            QCOMPARE(driver.questions[0].title, ApplicationTitle());
            QCOMPARE(driver.questions[0].buttons, QMessageBox::Yes | QMessageBox::No);
            QVERIFY(d.isVisible());
            QCOMPARE(Drawing(), drawn);
            QCOMPARE(EditCount, count);
            QCOMPARE(d.lblCount->text(), QString::number(count));
            QCOMPARE(BoardState(), before);

            Click(d.cmdOK);
            QCOMPARE(driver.questions.size(), 2);
            QVERIFY(!d.isVisible());
        };
        Click(frmQuintaro->cmdEditVeld);
        QCOMPARE(driver.editShown, 1);
        QVERIFY(!driver.editLeftOpen);
        QCOMPARE(BoardRows(), board);
        QVERIFY(OutsideBoardBlocked());
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 0"));
    }

    void crop_data() {
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<QStringList>("pattern");
        QTest::addColumn<QStringList>("board");
        QTest::newRow("five in a row") << QPoint(3, 7) << QStringList{"XXXXX"} << QStringList{"....."};
        QTest::newRow("one column at the left edge")
            << QPoint(0, 3) << QStringList{"X", "X", "X"} << QStringList{".", ".", "."};
        QTest::newRow("empty") << QPoint(0, 0) << QStringList{} << QStringList{"#"};
        QTest::newRow("last square only") << QPoint(21, 21) << QStringList{"X"} << QStringList{"."};
        QTest::newRow("touching last row and column, empty row and column inside")
            << QPoint(18, 19) << QStringList{"---X", "----", "XX-X"} << QStringList{"###.", "####", "..#."};
        QTest::newRow("hole") << QPoint(9, 9) << QStringList{"XXX", "X-X", "XXX"} << QStringList{"...", ".#.", "..."};
        QTest::newRow("ragged outline") << QPoint(4, 2) << QStringList{"-X-", "XXX", "-X-"}
                                        << QStringList{"#.#", "...", "#.#"};
        QTest::newRow("full grid") << QPoint(0, 0) << QStringList(EditSide, QString(EditSide, 'X'))
                                   << QStringList(EditSide, QString(EditSide, '.'));
    }

    // Drawn on an emptied grid; any question is answered Yes.
    void crop() {
        QFETCH(QPoint, origin);
        QFETCH(QStringList, pattern);
        QFETCH(QStringList, board);
        const QStringList drawing = GridWith(origin, pattern);
        EditorDriver driver;
        driver.whileOpen = [&](TfrmEdit& d) {
            EmptyStartBoard();
            ClickSquares(drawing);
            QCOMPARE(Drawing(), drawing);
            QCOMPARE(ShownDrawing(), drawing);
            QCOMPARE(EditCount, int(drawing.join("").count('X')));
            Click(d.cmdOK);
        };
        Click(frmQuintaro->cmdEditVeld);
        QCOMPARE(driver.editShown, 1);
        QVERIFY(!driver.editLeftOpen);
        QCOMPARE(driver.questions.size(), 1);
        const int count = int(drawing.join("").count('X'));
        QCOMPARE(driver.questions[0].text.section('\n', 1),
                 count == 1 ? QString("The board has 1 square.") : QString("The board has %1 squares.").arg(count));
        QCOMPARE(BoardRows(), board);
        QVERIFY(OutsideBoardBlocked());
    }

    void cancelAndCloseLeaveBoard_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("title bar") << "title bar";
    }

    void cancelAndCloseLeaveBoard() {
        QFETCH(QString, how);
        const QList<int32_t> before = BoardState();
        EditorDriver driver;
        // Stopped at the first solution: its pieces stay in the grid.
        Click(frmQuintaro->cmdStart);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 1"));

        driver.whileOpen = [&](TfrmEdit& d) {
            // Squares that hold pieces count as set.
            QCOMPARE(Drawing(), Start5x12);
            QCOMPARE(EditCount, 60);
            ClickSquare(0, 0);
            ClickSquare(8, 5);
            if (how == "Cancel")
                Click(d.cmdCancel);
            else if (how == "Esc")
                QTest::keyClick(d.DrgEditVeld, Qt::Key_Escape);
            else
                d.close();
        };
        Click(frmQuintaro->cmdEditVeld);
        QCOMPARE(driver.editShown, 1);
        QVERIFY(!driver.editLeftOpen);
        QCOMPARE(driver.Texts(), QStringList{"Ready"});
        QCOMPARE(BoardState(), before);
        // The same board: its solution stays on show.
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 1"));
        QCOMPARE(frmQuintaro->windowTitle(), QString("5x12 rectangle"));
        QCOMPARE(frmQuintaro->cmbPuzzels->currentIndex(), 2);

        // The next opening starts from the board, not from the drawing left.
        driver.whileOpen = [](TfrmEdit& d) {
            QCOMPARE(Drawing(), Start5x12);
            QCOMPARE(d.lblCount->text(), QString("60"));
            Click(d.cmdCancel);
        };
        Click(frmQuintaro->cmdEditVeld);
        QCOMPARE(driver.editShown, 2);
        QVERIFY(!driver.editLeftOpen);
    }

    void largeBoardClipped_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("drawing");
        QTest::newRow("29 x 25") << QSize(29, 25) << GridWithRect(0, 0, 22, 22);
        QTest::newRow("25 x 3") << QSize(25, 3) << GridWithRect(0, 9, 22, 3);
        QTest::newRow("3 x 29") << QSize(3, 29) << GridWithRect(9, 0, 3, 22);
    }

    // Boards this large come only from elsewhere: the editor shows and keeps
    // the part that fits its grid.
    void largeBoardClipped() {
        QFETCH(QSize, size);
        QFETCH(QStringList, drawing);
        SetFreeBoard(size.width(), size.height());
        const int shown = int(drawing.join("").count('X'));
        EditorDriver driver;
        driver.whileOpen = [&](TfrmEdit& d) {
            QCOMPARE(Drawing(), drawing);
            QCOMPARE(EditCount, shown);
            QCOMPARE(d.lblCount->text(), QString::number(shown));
            Click(d.cmdOK);
        };
        Click(frmQuintaro->cmdEditVeld);
        QCOMPARE(driver.editShown, 1);
        QVERIFY(!driver.editLeftOpen);
        QCOMPARE(BoardWidth, std::min(size.width(), EditSide));
        QCOMPARE(BoardHeight, std::min(size.height(), EditSide));
        QCOMPARE(BoardRows(), QStringList(BoardHeight, QString(BoardWidth, '.')));
    }

    // A 6 x 10 rectangle (6 columns, 10 rows) clicked square by square on an
    // emptied grid is a board like the catalogue's.
    void drawnBoardSolved() {
        EditorDriver driver;
        driver.whileOpen = [](TfrmEdit& d) {
            EmptyStartBoard();
            ClickSquares(GridWithRect(3, 2, 6, 10));
            QCOMPARE(EditCount, 60);
            Click(d.cmdOK);
        };
        Click(frmQuintaro->cmdEditVeld);
        QCOMPARE(driver.editShown, 1);
        QVERIFY(!driver.editLeftOpen);
        QVERIFY(driver.questions.isEmpty());
        QCOMPARE(BoardWidth, 6);
        QCOMPARE(BoardHeight, 10);
        QCOMPARE(frmQuintaro->lblSyms->text(), QString("Horizontally en vertically symm. (e.g. rectangle)"));

        frmQuintaro->chbNonStop->setChecked(true);
        Click(frmQuintaro->cmdStart);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 2339"));
        QCOMPARE(driver.Texts(), QStringList{"Ready"});
        // The editor changed the board only: caption and list stay.
        QCOMPARE(frmQuintaro->windowTitle(), QString("5x12 rectangle"));
        QCOMPARE(frmQuintaro->cmbPuzzels->currentText(), QString("5x12 rectangle"));
    }
};

QTEST_MAIN(EditVeldTest)
#include "editveld_test.moc"
