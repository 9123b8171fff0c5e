// The window "Solve it yourself", driven by real mouse and key events on its
// table: laying pieces by mouse and by keyboard, refusals, undo and redo, the
// count in the background against the full list of tilings, Hint and Finish,
// and the number of a solved position in the solutions file's list.
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "browser.h"
#include "completions.h"
#include "questions.h"
#include "play.h"
#include "puzzel.h"
#include "solver.h"
#include "stukjes.h"
#include "uitest.h"

namespace {

enum Piece { T = 1, U, V, W, X, Y, Z, F, I, L, N, P };

// A catalogue board as a value. Loading one goes through the program's grid,
// which a play window's count borrows while it runs in its thread: so every
// board is loaded at the first call, before any window counts, and the
// values are handed out from then on.
PartialTiling CatalogueBoard(const std::string& name) {
    static const std::map<std::string, PartialTiling> boards = [] {
        std::map<std::string, PartialTiling> all;
        for (int e = 0; e <= LastPuzzel; ++e) {
            LoadPuzzel(Puzzels[e]);
            all.emplace(Puzzels[e].Name, PartialTiling::FromGrid());
        }
        return all;
    }();
    const auto it = boards.find(name);
    if (it == boards.end()) qFatal("no board %s", name.c_str());
    return it->second;
}

// The same, loaded into the program's grid for a search of the test's own:
// only once the window's count is over.
PartialTiling LoadCatalogueBoard(const std::string& name) {
    for (int e = 0; e <= LastPuzzel; ++e)
        if (Puzzels[e].Name == name) {
            LoadPuzzel(Puzzels[e]);
            return PartialTiling::FromGrid();
        }
    qFatal("no board %s", name.c_str());
}

// Every tiling of the board in the grid, unreduced, each as its cells.
class Collector : public SolveHost {
public:
    std::vector<std::vector<int8_t>> tilings;
    void ReportTiling() override {
        std::vector<int8_t> cells(BoardHeight * BoardWidth);
        for (int r = 0; r < BoardHeight; ++r)
            for (int c = 0; c < BoardWidth; ++c)
                cells[r * BoardWidth + c] = static_cast<int8_t>(BoardCells[Cell(r, c)]);
        tilings.push_back(std::move(cells));
    }
    bool WatchesSolutions() const override { return false; }
};

// The tilings of the list that hold every piece of `position` where it lies.
int64_t CountContaining(const std::vector<std::vector<int8_t>>& tilings, const PartialTiling& position) {
    int64_t count = 0;
    for (const auto& tiling : tilings) {
        bool all = true;
        for (int r = 0; r < position.Height && all; ++r)
            for (int c = 0; c < position.Width && all; ++c) {
                const int32_t v = position.Cells[Cell(r, c)];
                if (v > 0 && tiling[r * position.Width + c] != v) all = false;
            }
        count += all;
    }
    return count;
}

bool WaitForCount(TPlayWindow& window) {
    return QTest::qWaitFor([&] { return !window.Busy() && window.ShownCount() >= 0; }, 20000);
}

void Wheel(QWidget* widget, QPoint at, int delta) {
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Drags from `from` to `to` on the table with the left button.
void Drag(QWidget* table, QPoint from, QPoint to) {
    QTest::mousePress(table, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(table, (from + to) / 2);
    QTest::mouseMove(table, to);
    QTest::mouseRelease(table, Qt::LeftButton, Qt::NoModifier, to);
}

// The keys that lay `piece` where it stands in `tiling`: its letter, turns
// and mirror, arrows from the top left corner, Enter.
void LayByKeys(QWidget* table, const PartialTiling& tiling, int piece) {
    int minR = 99, minC = 99;
    for (int r = 0; r < tiling.Height; ++r)
        for (int c = 0; c < tiling.Width; ++c)
            if (tiling.Cells[Cell(r, c)] == piece) minR = std::min(minR, r), minC = std::min(minC, c);
    QTest::keyClick(table, static_cast<Qt::Key>(Qt::Key_A + (PieceLetter(piece) - 'A')));
    // Tried in every orientation: the one whose squares match is laid.
    for (int o = 0; o < 8; ++o) {
        if (o == 4) QTest::keyClick(table, Qt::Key_F);
        for (int i = 0; i < minC; ++i) QTest::keyClick(table, Qt::Key_Right);
        for (int i = 0; i < minR; ++i) QTest::keyClick(table, Qt::Key_Down);
        auto* window = static_cast<TPlayWindow*>(table->window());
        bool same = true;
        for (const QPoint& q : window->HeldSquares()) same = same && tiling.Cells[Cell(q.y(), q.x())] == piece;
        if (same) {
            QTest::keyClick(table, Qt::Key_Return);
            QVERIFY2(window->Pieces()[piece].On, "refused where it fits");
            return;
        }
        for (int i = 0; i < minC; ++i) QTest::keyClick(table, Qt::Key_Left);
        for (int i = 0; i < minR; ++i) QTest::keyClick(table, Qt::Key_Up);
        QTest::keyClick(table, Qt::Key_R);
    }
    QFAIL("no orientation fits");
}

// The tilings of the solutions file quintaro-solve writes for `args`, in
// the file's order, each as its block's letters read back into cells.
std::vector<PartialTiling> SolutionsFileTilings(const QStringList& args) {
    QTemporaryDir dir;
    const QString out = dir.filePath("solutions.txt");
    QProcess solver;
    solver.start(QUINTARO_SOLVE, QStringList{"--quiet", "--out", out} + args);
    if (!solver.waitForFinished(60000) || solver.exitCode() != 0) qFatal("quintaro-solve failed");
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly)) qFatal("no solutions file");
    std::vector<PartialTiling> tilings;
    PartialTiling tiling;
    bool inBlock = false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QByteArray row = line.endsWith('\r') ? line.chopped(1) : line;
        if (row.startsWith("Solution ")) {
            tiling = PartialTiling();
            std::fill(std::begin(tiling.Cells), std::end(tiling.Cells), -1);
            inBlock = true;
        } else if (row == "---") {
            tilings.push_back(tiling);
            inBlock = false;
        } else if (inBlock) {
            for (int c = 0; c < row.size(); ++c)
                tiling.Cells[Cell(tiling.Height, c)] = row[c] == ' ' ? -1 : row[c] - 'a';
            tiling.Width = std::max<int32_t>(tiling.Width, static_cast<int32_t>(row.size()));
            ++tiling.Height;
        }
    }
    return tilings;
}

// `tiling` turned a quarter clockwise `turns` times, then mirrored left to
// right if `mirror`.
PartialTiling Turned(const PartialTiling& tiling, int turns, bool mirror) {
    PartialTiling t = tiling;
    for (int i = 0; i < turns; ++i) {
        PartialTiling next;
        std::fill(std::begin(next.Cells), std::end(next.Cells), -1);
        next.Width = t.Height;
        next.Height = t.Width;
        for (int r = 0; r < next.Height; ++r)
            for (int c = 0; c < next.Width; ++c) next.Cells[Cell(r, c)] = t.Cells[Cell(t.Height - 1 - c, r)];
        t = next;
    }
    if (mirror) {
        PartialTiling next = t;
        for (int r = 0; r < t.Height; ++r)
            for (int c = 0; c < t.Width; ++c) next.Cells[Cell(r, c)] = t.Cells[Cell(r, t.Width - 1 - c)];
        t = next;
    }
    return t;
}

// Whether the tiling covers exactly the squares of `board`.
bool OnBoard(const PartialTiling& tiling, const PartialTiling& board) {
    if (tiling.Width != board.Width || tiling.Height != board.Height) return false;
    for (int r = 0; r < board.Height; ++r)
        for (int c = 0; c < board.Width; ++c)
            if ((tiling.Cells[Cell(r, c)] < 0) != (board.Cells[Cell(r, c)] < 0)) return false;
    return true;
}

QString Grouped(int64_t n) { return QLocale(QLocale::English).toString(static_cast<qlonglong>(n)); }

// A board drawn as rows of '.' (a free square), a piece letter (that piece
// in place) or anything else (no square).
PartialTiling Drawn(const std::vector<std::string>& rows) {
    PartialTiling board;
    std::fill(std::begin(board.Cells), std::end(board.Cells), -1);
    board.Height = static_cast<int32_t>(rows.size());
    for (int r = 0; r < board.Height; ++r) {
        board.Width = std::max(board.Width, static_cast<int32_t>(rows[r].size()));
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            if (rows[r][c] == '.') board.Cells[Cell(r, c)] = 0;
            for (int p = 1; p <= PieceCount; ++p)
                if (rows[r][c] == PieceLetter(p)) board.Cells[Cell(r, c)] = p;
        }
    }
    return board;
}

}  // namespace

class PlayTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        uitest::QuietPlatformWarnings();
        InitPieces();
    }

    void init() {
        window_ = new TPlayWindow;
        window_->StartGame(CatalogueBoard("6x10 rectangle"), "6x10 rectangle");
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        window_->activateWindow();
        window_->Table()->setFocus();
    }
    void cleanup() { delete window_; }

    // The empty board's count, with grouping; the blink before "counting…".
    void countsTheEmptyBoard() {
        QVERIFY(WaitForCount(*window_));
        QCOMPARE(window_->ShownCount(), 9356);
        QCOMPARE(window_->CountText(), QString("9,356 tilings"));
    }

    void dragsOntoTheBoardAndOff() {
        QWidget* table = window_->Table();
        // The I stands upright in the tray; held by its middle square.
        Drag(table, window_->TrayCentre(I), window_->SquareCentre(2, 0));
        QVERIFY(window_->Pieces()[I].On);
        QCOMPARE(window_->Pieces()[I].Row, 0);
        QCOMPARE(window_->Pieces()[I].Col, 0);
        QVERIFY(WaitForCount(*window_));
        QVERIFY(window_->ShownCount() > 0);
        // Picked up again and moved one column on, then dragged off the board.
        Drag(table, window_->SquareCentre(4, 0), window_->SquareCentre(4, 5));
        QCOMPARE(window_->Pieces()[I].Col, 5);
        Drag(table, window_->SquareCentre(1, 5), window_->TrayCentre(P));
        QVERIFY(!window_->Pieces()[I].On);
        QVERIFY(WaitForCount(*window_));
        QCOMPARE(window_->ShownCount(), 9356);
    }

    void turnsAndMirrorsWhileHeld() {
        QWidget* table = window_->Table();
        const QPoint target = window_->SquareCentre(3, 3);
        QTest::mousePress(table, Qt::LeftButton, Qt::NoModifier, window_->TrayCentre(L));
        QTest::mouseMove(table, target);
        Wheel(table, target, -120);                                         // a quarter turn clockwise
        QTest::mousePress(table, Qt::RightButton, Qt::NoModifier, target);  // mirrored
        QTest::mouseRelease(table, Qt::RightButton, Qt::NoModifier, target);
        QTest::mouseRelease(table, Qt::LeftButton, Qt::NoModifier, target);
        QVERIFY(window_->Pieces()[L].On);
        QCOMPARE(window_->Pieces()[L].Orientation, 1 + 4);
        // By keyboard: R turns, F mirrors the piece held.
        QTest::keyClick(table, Qt::Key_T);
        QTest::keyClick(table, Qt::Key_R);
        QTest::keyClick(table, Qt::Key_R);
        QTest::keyClick(table, Qt::Key_F);
        QTest::keyClick(table, Qt::Key_Return);
        QVERIFY(window_->Pieces()[T].On);
        QCOMPARE(window_->Pieces()[T].Orientation, 2 + 4);
    }

    void refusesOverlapsAndSquaresOffTheBoard() {
        QWidget* table = window_->Table();
        // The X held by its centre at a corner reaches off the board.
        Drag(table, window_->TrayCentre(X), window_->SquareCentre(0, 0));
        QVERIFY(!window_->Pieces()[X].On);
        Drag(table, window_->TrayCentre(I), window_->SquareCentre(2, 0));
        QVERIFY(window_->Pieces()[I].On);
        // Over the I: refused, and back to the tray.
        Drag(table, window_->TrayCentre(X), window_->SquareCentre(1, 1));
        QVERIFY(!window_->Pieces()[X].On);
        // By keyboard: Enter where it does not fit leaves it held and says why.
        QTest::keyClick(table, Qt::Key_P);
        QTest::keyClick(table, Qt::Key_Return);
        QVERIFY(!window_->Pieces()[P].On);
        QVERIFY(window_->StatusText().contains("does not fit"));
        QTest::keyClick(table, Qt::Key_Right);
        QTest::keyClick(table, Qt::Key_Return);
        QVERIFY(window_->Pieces()[P].On);
        // A piece dragged from the board onto the I goes back to the tray.
        Drag(table, window_->SquareCentre(0, 1), window_->SquareCentre(0, 0));
        QVERIFY(!window_->Pieces()[P].On);
        QVERIFY(window_->Pieces()[I].On);
    }

    void playsA3x20TilingByKeyboardOnly() {
        QVERIFY(WaitForCount(*window_));
        const PartialTiling board = CatalogueBoard("3x20 rectangle");
        std::atomic<bool> cancel{false};
        const FoundCompletion found = FindCompletion(board, cancel);
        QVERIFY(found.Found);
        window_->StartGame(board, "3x20 rectangle");
        for (int piece = 1; piece <= PieceCount; ++piece) {
            LayByKeys(window_->Table(), found.Tiling, piece);
            if (QTest::currentTestFailed()) return;
        }
        QVERIFY(WaitForCount(*window_));
        QCOMPARE(window_->ShownCount(), 1);
        QVERIFY(window_->CountText().startsWith("Solved: every square is covered. This is solution "));
        QVERIFY(window_->CountText().endsWith(" of 2."));
        // Backspace takes the last one laid back.
        QTest::keyClick(window_->Table(), Qt::Key_Backspace);
        QVERIFY(!window_->Pieces()[P].On);
        QVERIFY(WaitForCount(*window_));
        QCOMPARE(window_->CountText(), QString("1 tiling"));
    }

    void undoesAndRedoes() {
        QWidget* table = window_->Table();
        QTest::keyClick(table, Qt::Key_I);
        QTest::keyClick(table, Qt::Key_Return);
        QTest::keyClick(table, Qt::Key_L);
        QTest::keyClick(table, Qt::Key_Right);
        QTest::keyClick(table, Qt::Key_Return);
        QVERIFY(window_->Pieces()[I].On && window_->Pieces()[L].On);
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(window_->Pieces()[I].On && !window_->Pieces()[L].On);
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!window_->Pieces()[I].On);
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(window_->Pieces()[I].On && !window_->Pieces()[L].On);
        QTest::keyClick(table, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(window_->Pieces()[L].On);
        QCOMPARE(window_->Pieces()[L].Col, 1);
        window_->Clear();
        QVERIFY(!window_->Pieces()[I].On && !window_->Pieces()[L].On);
        window_->Undo();
        QVERIFY(window_->Pieces()[I].On && window_->Pieces()[L].On);
        QVERIFY(WaitForCount(*window_));
        QCOMPARE(window_->ShownCount(), CountCompletions(window_->Position(), std::atomic<bool>{false}).Count);
    }

    // A scripted game: the count shown after each move is the number of
    // tilings of the full list that contain the pieces laid; one wrong move
    // makes it 0 and is marked.
    void countsMatchTheFullList() {
        QVERIFY(WaitForCount(*window_));
        const PartialTiling board = LoadCatalogueBoard("6x10 rectangle");
        Collector all;
        SolveCompletions(all);
        QCOMPARE(all.tilings.size(), size_t{9356});
        // Solution 100's pieces, laid by keyboard in the order of the table.
        PartialTiling tiling = board;
        for (int r = 0; r < board.Height; ++r)
            for (int c = 0; c < board.Width; ++c) tiling.Cells[Cell(r, c)] = all.tilings[100][r * board.Width + c];
        for (int piece : {X, I, L, P, N, T}) {
            LayByKeys(window_->Table(), tiling, piece);
            if (QTest::currentTestFailed()) return;
            QVERIFY(WaitForCount(*window_));
            QCOMPARE(window_->ShownCount(), CountContaining(all.tilings, window_->Position()));
        }
        // Taken back by undo: the count of the position before.
        window_->Undo();
        QVERIFY(WaitForCount(*window_));
        QCOMPARE(window_->ShownCount(), CountContaining(all.tilings, window_->Position()));
    }

    // Moves made while counts run, without waiting for any: each cancels the
    // count under way without waiting for it, and the count shown in the end
    // is the last position's, never a stale one.
    void countsTheLastOfMovesMadeDuringCounts() {
        // the test's own search waits for the window's: one at a time
        QVERIFY(WaitForCount(*window_));
        const PartialTiling board = LoadCatalogueBoard("6x10 rectangle");
        Collector all;
        SolveCompletions(all);
        PartialTiling tiling = board;
        for (int r = 0; r < board.Height; ++r)
            for (int c = 0; c < board.Width; ++c) tiling.Cells[Cell(r, c)] = all.tilings[2000][r * board.Width + c];
        // each piece goes down while the count of the one before runs
        for (int piece : {X, I, L}) {
            LayByKeys(window_->Table(), tiling, piece);
            if (QTest::currentTestFailed()) return;
        }
        window_->Undo();
        QVERIFY(WaitForCount(*window_));
        QCOMPARE(window_->ShownCount(), CountContaining(all.tilings, window_->Position()));
        window_->Undo();
        window_->Redo();
        window_->Undo();
        QVERIFY(WaitForCount(*window_));
        QCOMPARE(window_->ShownCount(), CountContaining(all.tilings, window_->Position()));
    }

    void marksThePieceThatMakesTheCountZero() {
        QWidget* table = window_->Table();
        QTest::keyClick(table, Qt::Key_I);
        QTest::keyClick(table, Qt::Key_Return);
        // The X beside the I cuts off the square (0,1).
        QTest::keyClick(table, Qt::Key_X);
        QTest::keyClick(table, Qt::Key_Right);
        QTest::keyClick(table, Qt::Key_Return);
        QVERIFY(window_->Pieces()[X].On);
        QVERIFY(WaitForCount(*window_));
        QCOMPARE(window_->ShownCount(), 0);
        QCOMPARE(window_->Culprit(), int(X));
        QVERIFY(window_->CountText().startsWith("No tiling contains these pieces."));
        QVERIFY(window_->CountText().contains("the X"));
    }

    // A board without a tiling, before the player lays a piece: the count
    // line says why, in the main window's words, and so do Hint and Finish
    // (no "these pieces" with none laid); once a piece is laid, it is the
    // pieces again. `board`: a catalogue board, or rows split by '|'; `at`:
    // where an L fits, its long side along the row.
    void saysWhyTheBoardHasNoTiling_data() {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("Rhomb, by the search") << "Rhomb"
                                              << "the search found no tiling" << QPoint(3, 1);
        QTest::newRow("59 squares") << "......|......|......|......|......|......|......|......|......|....."
                                    << "the board has 59 squares, not a multiple of five" << QPoint(0, 0);
        QTest::newRow("a piece in place leaving 13 squares")
            << "IIIII.|......|......"
            << "the pieces in place leave 13 squares, not a multiple of five" << QPoint(0, 1);
    }
    void saysWhyTheBoardHasNoTiling() {
        QFETCH(QString, board);
        QFETCH(QString, reason);
        QFETCH(QPoint, at);
        // the test's own loading of the board waits for the window's search
        QVERIFY(WaitForCount(*window_));
        std::vector<std::string> rows;
        for (const QString& row : board.split('|')) rows.push_back(row.toStdString());
        const PartialTiling start = rows.size() > 1 ? Drawn(rows) : CatalogueBoard(board.toStdString());
        const QString noTiling = "This board has no tiling: " + reason + ".";
        window_->StartGame(start, board);
        QVERIFY(WaitForCount(*window_));
        QCOMPARE(window_->ShownCount(), 0);
        QCOMPARE(window_->CountText(), noTiling);
        window_->Hint();
        QVERIFY(QTest::qWaitFor([&] { return window_->StatusText().contains("no hint"); }, 20000));
        QCOMPARE(window_->StatusText(), QString("This board has no tiling: there is no hint to give."));
        QCOMPARE(window_->CountText(), noTiling);
        window_->Finish();
        QVERIFY(QTest::qWaitFor([&] { return window_->StatusText().contains("nothing to finish"); }, 20000));
        QCOMPARE(window_->StatusText(), QString("This board has no tiling: there is nothing to finish."));

        PartialTiling laid = start;
        for (int c = 0; c < 4; ++c) laid.Cells[Cell(at.y(), at.x() + c)] = L;
        laid.Cells[Cell(at.y() + 1, at.x())] = L;
        window_->LayTiling(laid);
        QVERIFY(window_->Pieces()[L].On);
        QVERIFY(WaitForCount(*window_));
        QCOMPARE(window_->CountText(), QString("No tiling contains these pieces."));
        window_->Hint();
        QVERIFY(QTest::qWaitFor([&] { return window_->StatusText().contains("no hint"); }, 20000));
        QCOMPARE(window_->StatusText(), QString("No tiling contains these pieces: there is no hint to give."));
        // Taken back: the board's reason again.
        window_->Undo();
        QVERIFY(WaitForCount(*window_));
        QCOMPARE(window_->CountText(), noTiling);
    }

    void hintsAndFinishes() {
        QWidget* table = window_->Table();
        // Count > 0: a hint lays one more piece, Finish the rest.
        window_->Hint();
        QVERIFY(QTest::qWaitFor([&] { return window_->StatusText().startsWith("Hint:"); }, 20000));
        int laid = 0;
        for (int p = 1; p <= PieceCount; ++p) laid += window_->Pieces()[p].On;
        QCOMPARE(laid, 1);
        QVERIFY(WaitForCount(*window_));
        QVERIFY(window_->ShownCount() > 0);
        window_->Finish();
        QVERIFY(QTest::qWaitFor([&] { return window_->StatusText().startsWith("Finished"); }, 20000));
        QVERIFY(WaitForCount(*window_));
        QVERIFY(window_->CountText().startsWith("Solved: every square is covered."));
        // Solved, Hint has nothing left to lay.
        window_->Hint();
        QVERIFY(QTest::qWaitFor([&] { return window_->StatusText().contains("covered already"); }, 20000));

        // Count 0: both say so and lay nothing.
        window_->Clear();
        QTest::keyClick(table, Qt::Key_X);
        QTest::keyClick(table, Qt::Key_Return);  // cuts off the corner square
        QVERIFY(WaitForCount(*window_));
        QCOMPARE(window_->ShownCount(), 0);
        window_->Hint();
        QVERIFY(QTest::qWaitFor([&] { return window_->StatusText().contains("no hint"); }, 20000));
        window_->Finish();
        QVERIFY(QTest::qWaitFor([&] { return window_->StatusText().contains("nothing to finish"); }, 20000));
        laid = 0;
        for (int p = 1; p <= PieceCount; ++p) laid += window_->Pieces()[p].On;
        QCOMPARE(laid, 1);
    }

    // Finish again on the position it finished, after Undo: each time a
    // completion not shown before.
    void finishesAgainWithAnotherCompletion() {
        // The I in a corner leaves many completions.
        QTest::keyClick(window_->Table(), Qt::Key_I);
        QTest::keyClick(window_->Table(), Qt::Key_Return);
        QVERIFY(WaitForCount(*window_));
        QVERIFY(window_->ShownCount() > 3);
        std::vector<std::string> shown;
        for (int round = 0; round < 3; ++round) {
            window_->Finish();
            QVERIFY(QTest::qWaitFor([&] { return window_->StatusText().startsWith("Finished"); }, 20000));
            QVERIFY(WaitForCount(*window_));
            const PartialTiling tiling = window_->Position();
            std::string cells(std::begin(tiling.Cells), std::end(tiling.Cells));
            QVERIFY2(std::find(shown.begin(), shown.end(), cells) == shown.end(), "the same completion again");
            QVERIFY(window_->Pieces()[I].On && window_->Pieces()[I].Row == 0 && window_->Pieces()[I].Col == 0);
            shown.push_back(cells);
            window_->Undo();
            QVERIFY(WaitForCount(*window_));
        }
        QVERIFY(window_->StatusText().contains("another"));
        // Another position starts afresh: its first finish is the quick one.
        window_->Undo();
        window_->Finish();
        QVERIFY(QTest::qWaitFor([&] { return window_->StatusText().startsWith("Finished with one"); }, 20000));
    }

    // Once every completion has been shown, Finish starts again from the
    // first: the 3 x 20 has 8 tilings as pictures.
    void finishesAgainFromTheFirstOnceAllWereShown() {
        window_->StartGame(CatalogueBoard("3x20 rectangle"), "3x20 rectangle");
        QVERIFY(WaitForCount(*window_));
        QCOMPARE(window_->ShownCount(), 8);
        std::vector<std::string> shown;
        for (int round = 0; round < 9; ++round) {
            window_->Finish();
            QVERIFY(QTest::qWaitFor([&] { return window_->StatusText().startsWith("Finished"); }, 20000));
            const PartialTiling tiling = window_->Position();
            shown.emplace_back(std::begin(tiling.Cells), std::end(tiling.Cells));
            QVERIFY(WaitForCount(*window_));
            window_->Undo();
            QVERIFY(WaitForCount(*window_));
        }
        std::vector<std::string> eight(shown.begin(), shown.begin() + 8);
        std::sort(eight.begin(), eight.end());
        QCOMPARE(std::unique(eight.begin(), eight.end()) - eight.begin(), 8);
        QVERIFY(std::find(shown.begin(), shown.begin() + 8, shown[8]) != shown.begin() + 8);
        QVERIFY(window_->StatusText().contains("again"));
    }

    // A solved position is numbered as in the solutions file of the board:
    // the file's blocks laid as they are and turned or mirrored wherever
    // that keeps the board, each the solution of its block's number.
    void numbersSolvedPositionsAsTheSolutionsFile_data() {
        QTest::addColumn<QString>("board");
        QTest::newRow("rectangle") << "6x10 rectangle";
        QTest::newRow("square with a hole") << "8x8 hole in middle";
        QTest::newRow("holes, half turn only") << "7x9 with 3 holes";
    }
    void numbersSolvedPositionsAsTheSolutionsFile() {
        QFETCH(QString, board);
        const std::vector<PartialTiling> list = SolutionsFileTilings({board});
        const int total = static_cast<int>(list.size());
        QVERIFY(total > 17);
        const PartialTiling empty = CatalogueBoard(board.toStdString());
        window_->StartGame(empty, board);
        bool first = true;
        for (int number : {1, 2, 17, total / 2, total}) {
            const PartialTiling& tiling = list[static_cast<size_t>(number - 1)];
            QVERIFY(OnBoard(tiling, empty));
            for (int k = 0; k < 8; ++k) {
                const PartialTiling image = Turned(tiling, k % 4, k >= 4);
                if (!OnBoard(image, empty)) continue;
                window_->Clear();
                window_->LayTiling(image);
                if (first) {
                    QVERIFY(QTest::qWaitFor([&] { return window_->SolutionNumber() > 0 && !window_->Busy(); }, 20000));
                    first = false;
                } else {
                    // The list is kept: the number comes with the count.
                    QVERIFY(QTest::qWaitFor([&] { return window_->ShownCount() >= 0; }, 20000));
                }
                QCOMPARE(window_->SolutionNumber(), number);
                QCOMPARE(window_->SolutionTotal(), total);
                QCOMPARE(window_->CountText(), QString("Solved: every square is covered. This is solution %1 of %2.")
                                                   .arg(Grouped(number), Grouped(total)));
            }
        }
    }

    // With pieces in place, the list is every completion, as the file
    // quintaro-solve writes for the board file; a solved position is
    // numbered as it lies.
    void numbersCompletionsOfABoardWithPiecesInPlace() {
        // The 6 x 10 with the X of the file's first solution in place.
        const PartialTiling solution = SolutionsFileTilings({"6x10 rectangle"}).front();
        QTemporaryDir dir;
        const QString path = dir.filePath("x in place.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        PartialTiling board = solution;
        for (int r = 0; r < board.Height; ++r) {
            QByteArray row;
            for (int c = 0; c < board.Width; ++c) {
                int32_t& cell = board.Cells[Cell(r, c)];
                if (cell != X) cell = 0;
                row += cell == X ? 'f' : '.';
            }
            file.write(row + "\n");
        }
        file.close();
        const std::vector<PartialTiling> list = SolutionsFileTilings({"--board-file", path});
        const int total = static_cast<int>(list.size());
        QVERIFY(total > 2);
        window_->StartGame(board, "x in place");
        for (int number : {1, total / 2, total}) {
            window_->Clear();
            window_->LayTiling(list[static_cast<size_t>(number - 1)]);
            QVERIFY(QTest::qWaitFor([&] { return window_->SolutionNumber() > 0 && !window_->Busy(); }, 20000));
            QCOMPARE(window_->SolutionNumber(), number);
            QCOMPARE(window_->SolutionTotal(), total);
        }
    }

    // "Show in the main window" steps its picture to the solution, when its
    // last search was of this board; otherwise it only tells the number.
    void showsTheSolutionInTheMainWindow() {
        uitest::StartWindows();
        // The main window's searches hold the engine: the window's wait.
        PlayWindow = window_;
        const std::vector<PartialTiling> list = SolutionsFileTilings({"6x10 rectangle"});
        const PartialTiling empty = CatalogueBoard("6x10 rectangle");
        window_->StartGame(empty, "6x10 rectangle");
        window_->LayTiling(Turned(list[40], 2, false));
        QVERIFY(QTest::qWaitFor([&] { return window_->SolutionNumber() > 0 && !window_->Busy(); }, 20000));
        QCOMPARE(window_->SolutionNumber(), 41);
        // No search yet: the number only.
        window_->ShowInMainWindow();
        QVERIFY(window_->StatusText().contains("solution 41"));
        QCOMPARE(frmQuintaro->Browser->Solutions().Count(), 0);
        // After the main window's search of the board: its picture shows it.
        uitest::ModalDriver driver;
        uitest::PickBoard("6x10 rectangle");
        frmQuintaro->chbSaveIt->setChecked(false);
        frmQuintaro->chbNonStop->setChecked(true);
        uitest::Click(frmQuintaro->cmdStart);
        QCOMPARE(frmQuintaro->Browser->Solutions().Count(), static_cast<int32_t>(list.size()));
        window_->ShowInMainWindow();
        QCOMPARE(frmQuintaro->Browser->Shown(), 41);
        QVERIFY(window_->StatusText().contains("main window shows solution 41"));
        QVERIFY(WaitForCount(*window_));
        PlayWindow = nullptr;
        uitest::CloseWindows();
    }

    // A position saved as a board file with its pieces in place, and opened
    // again with every piece the player's; a file that is no board refused.
    void savesAndOpensAPosition() {
        QTest::keyClick(window_->Table(), Qt::Key_I);
        QTest::keyClick(window_->Table(), Qt::Key_Return);
        QTest::keyClick(window_->Table(), Qt::Key_P);
        QTest::keyClick(window_->Table(), Qt::Key_Right);
        QTest::keyClick(window_->Table(), Qt::Key_Return);
        QVERIFY(WaitForCount(*window_));
        const int64_t count = window_->ShownCount();
        const QString path = QDir::temp().filePath("play_test position.quintaro");
        QString error;
        QVERIFY2(window_->SavePosition(path, error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines[0], QString("jmm..."));  // the I is 'j', the P 'm'
        QCOMPARE(lines[2], QString("jm...."));
        QCOMPARE(lines[5], QString("......"));
        window_->Clear();
        QVERIFY2(window_->OpenPosition(path, error), qPrintable(error));
        QVERIFY(window_->Pieces()[I].On && window_->Pieces()[P].On);
        QVERIFY(WaitForCount(*window_));
        QCOMPARE(window_->ShownCount(), count);
        // Taken back as any piece laid: the last one first.
        QTest::keyClick(window_->Table(), Qt::Key_Delete);
        QVERIFY(window_->Pieces()[I].On != window_->Pieces()[P].On);
        QFile::remove(path);
        QVERIFY(!window_->OpenPosition(QDir::temp().filePath("no such board.quintaro"), error));
        QVERIFY(!error.isEmpty());
        QVERIFY(window_->Pieces()[I].On != window_->Pieces()[P].On);
    }

    // Saving a position never costs a file: a device is written as it is, a
    // link to nothing and a pipe nobody reads are refused, a full disk keeps
    // the old position; opening a pipe nobody writes to is refused at once
    // instead of hanging the window.
    void positionFilesAreNeverLostNorWaitedFor() {
        QTest::keyClick(window_->Table(), Qt::Key_I);
        QTest::keyClick(window_->Table(), Qt::Key_Return);
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        QString error;

        const QString device = dir.filePath("null.quintaro");
        if (::mknod((folder + "/null.quintaro").constData(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
            QVERIFY2(window_->SavePosition(device, error), qPrintable(error));
            QVERIFY(QFileInfo(device).exists() && !QFileInfo(device).isFile());
        }
        const QString dangling = dir.filePath("dangling.quintaro");
        QVERIFY(QFile::link("nowhere.quintaro", dangling));
        QVERIFY(!window_->SavePosition(dangling, error));
        QCOMPARE(error, QString("it is a symbolic link to a file that does not exist"));
        QVERIFY(!QFileInfo::exists(dir.filePath("nowhere.quintaro")));

        const QString pipe = dir.filePath("pipe.quintaro");
        QVERIFY(::mkfifo((folder + "/pipe.quintaro").constData(), 0600) == 0);
        QVERIFY(!window_->SavePosition(pipe, error));
        QCOMPARE(error, QString("it is a pipe that no program reads from"));
        const int64_t pieces = std::count_if(std::begin(window_->Pieces()), std::end(window_->Pieces()),
                                             [](const auto& p) { return p.On; });
        QVERIFY(!window_->OpenPosition(pipe, error));
        QVERIFY2(error.endsWith("it is not a regular file"), qPrintable(error));
        QCOMPARE(std::count_if(std::begin(window_->Pieces()), std::end(window_->Pieces()),
                               [](const auto& p) { return p.On; }),
                 pieces);

        if (::geteuid() == 0) {
            QTemporaryDir small;
            const QByteArray at = QFile::encodeName(small.path());
            if (::mount("tmpfs", at.constData(), "tmpfs", 0, "size=4k") == 0) {
                const QString path = small.filePath("old.quintaro");
                QFile old(path);
                QVERIFY(old.open(QIODevice::WriteOnly));
                old.write(QByteArray(4096 - 40, '.'));
                old.close();
                QVERIFY(!window_->SavePosition(path, error));
                QCOMPARE(error, QString::fromLocal8Bit(std::strerror(ENOSPC)));
                QCOMPARE(QFileInfo(path).size(), 4096 - 40);
                QCOMPARE(QDir(small.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.quintaro"});
                ::umount(at.constData());
            }
        }
    }

    // The main window's button opens the window on the board it shows; its
    // search holds the engine.
    void opensFromTheMainWindow() {
        uitest::StartWindows();
        QVERIFY(frmQuintaro->cmdPlay->isVisible());
        QVERIFY(frmQuintaro->cmdPlay->geometry().bottom() < frmQuintaro->height());
        QVERIFY(!frmQuintaro->cmdPlay->geometry().intersects(frmQuintaro->imgCopy->geometry()));
        QTest::mouseClick(frmQuintaro->cmdPlay, Qt::LeftButton);
        QVERIFY(PlayWindow);
        QVERIFY(PlayWindow->windowTitle().contains("Solve it yourself"));
        QCOMPARE(PlayWindow->Position().Width, BoardWidth);
        QCOMPARE(PlayWindow->Position().Height, BoardHeight);
        QVERIFY(WaitForCount(*PlayWindow));
        QVERIFY(PlayWindow->ShownCount() > 0);
        delete PlayWindow;
        uitest::CloseWindows();
    }

    // The main window holds the engine: the count waits, then runs.
    void waitsWhileTheEngineIsHeld() {
        QVERIFY(WaitForCount(*window_));
        PlayWindow = window_;
        {
            const EngineHold hold;
            QTest::keyClick(window_->Table(), Qt::Key_I);
            QTest::keyClick(window_->Table(), Qt::Key_Return);
            QTest::qWait(50);
            QVERIFY(window_->Busy());
            QCOMPARE(window_->ShownCount(), -1);
            QVERIFY(window_->CountText().contains("waits"));
        }
        QVERIFY(WaitForCount(*window_));
        QVERIFY(window_->ShownCount() > 0);
        PlayWindow = nullptr;
    }

private:
    TPlayWindow* window_ = nullptr;
};

QTEST_MAIN(PlayTest)
#include "play_test.moc"
