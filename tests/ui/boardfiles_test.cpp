// Boards kept in files, driven as a user drives them: the editor's Open,
// Save, Clear, drag and undo through real mouse and key events, a board file
// named at start, and the user's board folder in the list. Every file lives
// in a scratch home folder.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QProcess>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include "boardfiles.h"
#include "editor_grid.h"
#include "startup.h"

using namespace uitest;

namespace {

// The pattern where Open puts it: centred, the odd square right and below.
QStringList Centred(const QStringList& pattern) {
    const int h = int(pattern.size()), w = int(pattern.value(0).size());
    return GridWith(QPoint((EditSide - w) / 2, (EditSide - h) / 2), pattern);
}

const QStringList Start5x12 = GridWith(QPoint(8, 5), QStringList(12, "XXXXX"));

// The board OK makes of a drawing: its bounding box.
QStringList BoardOf(const QStringList& drawing) {
    int top = EditSide, bottom = -1, left = EditSide, right = -1;
    for (int r = 0; r < EditSide; ++r)
        for (int c = 0; c < EditSide; ++c)
            if (drawing[r][c] == 'X') {
                top = std::min(top, r), bottom = std::max(bottom, r);
                left = std::min(left, c), right = std::max(right, c);
            }
    QStringList rows;
    for (int r = top; r <= bottom; ++r)
        rows << drawing[r].mid(left, right - left + 1).replace('X', '.').replace('-', '#');
    return rows;
}

QPoint Centre(int col, int row) { return frmEdit->DrgEditVeld->CellRect(col, row).center(); }

void ClickSquares(const QStringList& drawing) {
    for (int r = 0; r < drawing.size(); ++r)
        for (int c = 0; c < drawing[r].size(); ++c)
            if (drawing[r][c] == 'X') QTest::mouseClick(frmEdit->DrgEditVeld, Qt::LeftButton, {}, Centre(c, r));
}

void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(frmEdit->DrgEditVeld, Qt::Key(key), modifiers);
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Board-file text of a board drawn as rows of '.' and '#'.
QByteArray BoardFileText(const QStringList& rows) {
    QByteArray text;
    for (const QString& row : rows) text += QString(row).replace('#', 'X').toLatin1() + "\n";
    return text;
}

// The solutions file of the board in the grid, written by the window
// program's engine as the window's search writes it.
QByteArray SolutionsOfGrid(const QString& path) {
    struct Host : SolveHost {
        TextFile file;
        void ReportTiling() override {
            ++SolutionCount;
            WriteSolutionBlock(file, SolutionCount);
        }
    } host;
    std::string reason;
    if (!host.file.Rewrite(QFile::encodeName(path).toStdString(), reason)) return "<cannot create>";
    AnalyseSymmetry();
    Solve(host);
    host.file.Close();
    return ReadAll(path);
}

// The solutions file quintaro-solve writes for a board file.
QByteArray SolutionsOfFile(const QString& board, const QString& out) {
    QProcess solver;
    solver.start(QUINTARO_SOLVE, {"--quiet", "--board-file", board, "--out", out});
    if (!solver.waitForFinished(60000) || solver.exitCode() != 0) return "<quintaro-solve failed>";
    return ReadAll(out);
}

/*
 * Answers the modal windows: the editor by running `whileOpen` (closed with
 * Cancel if it leaves it open), file dialogs with `onFileDialog`, message
 * boxes with Yes or OK (recording what they said), the solution dialog with
 * Stop.
 */
class Driver : public ModalWatcher {
public:
    std::function<void(TfrmEdit&)> whileOpen = [](TfrmEdit& d) { Click(d.cmdCancel); };
    std::function<void(QFileDialog&)> onFileDialog = [](QFileDialog& d) { d.reject(); };
    QStringList boxes;
    QList<QMessageBox::Icon> icons;
    int fileDialogs = 0;
    bool editLeftOpen = false;

protected:
    void Answer(QWidget& modal) override {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            boxes << box->text();
            icons << box->icon();
            QAbstractButton* button = box->button(QMessageBox::Yes);
            if (!button) button = box->button(QMessageBox::Ok);
            if (button)
                Click(button);
            else
                box->accept();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(&modal)) {
            ++fileDialogs;
            onFileDialog(*dialog);
        } else if (auto* hoera = qobject_cast<TfrmHoera*>(&modal)) {
            Click(hoera->cmdCancel);
        } else if (auto* edit = qobject_cast<TfrmEdit*>(&modal)) {
            whileOpen(*edit);
            if (edit->isVisible()) {
                editLeftOpen = true;
                edit->reject();
            }
        }
    }
};

}  // namespace

class BoardFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    QString Work() const { return home_.path() + "/work"; }

    void Start(const QString& file = QString()) {
        OpenWindows(file);
        QVERIFY(QTest::qWaitForWindowExposed(frmQuintaro));
    }

    // Opens the editor, runs `whileOpen` in it, and checks it was closed.
    void Edit(Driver& driver) {
        Click(frmQuintaro->cmdEditVeld);
        QVERIFY(!driver.editLeftOpen);
    }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        // The user's folders are the scratch folder's, whatever the
        // environment says.
        qputenv("HOME", QFile::encodeName(home_.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path() + "/data"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.path() + "/config"));
        QVERIFY(UserBoardFolder().startsWith(home_.path() + "/data/"));
        QuietPlatformWarnings();
        QApplication::setQuitOnLastWindowClosed(false);
        // The data functions, which run before init, list the catalogue.
        InitPieces();
    }

    void init() {
        InitPieces();
        QVERIFY(QDir(home_.path() + "/data").removeRecursively());
        QVERIFY(QDir(Work()).removeRecursively());
        QVERIFY(QDir().mkpath(Work()));
    }

    void cleanup() { DeleteWindows(); }

    void roundTrip_data() {
        QTest::addColumn<QString>("board");        // a catalogue board, or
        QTest::addColumn<QStringList>("pattern");  // a drawing on an emptied grid, or
        QTest::addColumn<QSize>("free");           // a free board of this size
        QCOMPARE(LastPuzzel, 18);
        for (int e = 1; e <= 18; ++e)
            QTest::newRow(Puzzels[e].Name.c_str())
                << QString::fromStdString(Puzzels[e].Name) << QStringList() << QSize();
        // 60 squares with three holes and no symmetry: 1165 solutions.
        QTest::newRow("holes") << QString() << QStringList{"XXXXXXX", "X-XXXXX", "XXXXXXX", "XXXXXXX", "XXX-XXX",
                                                           "XXXXXXX", "XXXXX-X", "XXXXXXX", "XXXXXXX"}
                               << QSize();
        QTest::newRow("one column") << QString() << QStringList(7, "X") << QSize();
        QTest::newRow("22 x 22 full") << QString() << QStringList() << QSize(22, 22);
    }

    // Saved from the editor and opened again, a board is the same board: the
    // same grid, size and symmetry class, and the same solutions file from
    // quintaro-solve as from the window's search.
    void roundTrip() {
        QFETCH(QString, board);
        QFETCH(QStringList, pattern);
        QFETCH(QSize, free);
        Start();
        if (!board.isEmpty()) {
            PickBoard(board);
            QCOMPARE(frmQuintaro->windowTitle(), board);
        }
        if (free.isValid()) {
            SetFreeBoard(free.width(), free.height());
            frmQuintaro->ShowBoard();
        }
        const QString file = Work() + "/board.quintaro";
        Driver driver;
        driver.onFileDialog = [&](QFileDialog& d) { TypeFileName(d, file); };

        // Drawn (or as loaded), saved, and written to the grid by OK.
        QStringList drawn;
        driver.whileOpen = [&](TfrmEdit& d) {
            if (!pattern.isEmpty()) {
                Click(d.cmdClear);
                ClickSquares(GridWith(QPoint(2, 3), pattern));
            }
            drawn = Drawing();
            Click(d.cmdSave);
            Click(d.cmdOK);
        };
        Edit(driver);
        QCOMPARE(driver.fileDialogs, 1);
        QVERIFY(QFile::exists(file));
        const QList<int32_t> made = BoardState();
        // Large boards are classified only at Start; this is what it does.
        AnalyseSymmetry();
        const QString symmetry = frmQuintaro->lblSyms->text();
        const QByteArray solutions = SolutionsOfGrid(Work() + "/from-grid.txt");
        frmQuintaro->ShowBoard();

        // Emptied, the file opened, and OK.
        driver.whileOpen = [&](TfrmEdit& d) {
            Click(d.cmdClear);
            QCOMPARE(EditCount, 0);
            Click(d.cmdOpen);
            QCOMPARE(Drawing(), pattern.isEmpty() ? drawn : Centred(pattern));
            QCOMPARE(ShownDrawing(), Drawing());
            Click(d.cmdOK);
        };
        Edit(driver);
        QCOMPARE(driver.fileDialogs, 2);
        QCOMPARE(BoardState(), made);
        AnalyseSymmetry();
        QCOMPARE(frmQuintaro->lblSyms->text(), symmetry);
        for (const QString& text : driver.boxes) QVERIFY2(text.startsWith("Surface should be 60"), qPrintable(text));

        QCOMPARE(SolutionsOfFile(file, Work() + "/from-file.txt"), solutions);
        if (QTest::currentDataTag() == QByteArray("holes")) QCOMPARE(solutions.count("\r\n---\r\n"), 1165);
    }

    void openBadFile_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");  // written to `path` first, unless empty
        QTest::addColumn<bool>("throughDialog");
        QTest::addColumn<QString>("reason");  // the whole reason, or empty: the reader's own words
        QTest::newRow("not a board") << "words.txt" << QByteArray("Hello, world\n") << true << "";
        QTest::newRow("binary") << "picture.quintaro" << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << true << "";
        QTest::newRow("larger than the grid") << "wide.quintaro" << QByteArray(23, '.') + "\n"
                                              << true << "the board is 23 x 1 squares, larger than the grid of 22 x 22";
        QTest::newRow("taller than the grid") << "tall.quintaro" << QByteArray(".\n").repeated(25) << true
                                              << "the board is 1 x 25 squares, larger than the grid of 22 x 22";
        QTest::newRow("beyond any board") << "huge.quintaro" << QByteArray(".").repeated(40) + "\n" << true << "";
        // Given up at its first line, however much follows.
        QTest::newRow("far too large") << "big.txt" << QByteArray(4 << 20, 'X') << true << "";
        QTest::newRow("no squares") << "blank.quintaro" << QByteArray("XXX\nX X\n") << true
                                    << "the board has no squares";
        // Readable by name, but every read fails, even for root. Given
        // straight: the file dialog, shown /proc, would hang sniffing files.
        QTest::newRow("unreadable") << "/proc/self/mem" << QByteArray() << false << "";
        QTest::newRow("no permission") << "locked.quintaro" << QByteArray("...\n") << true << "";
        QTest::newRow("missing") << "gone.quintaro" << QByteArray() << false << "there is no such file";
        // A file dialog opens a folder instead of returning it; Open is
        // given it straight.
        QTest::newRow("folder") << "folder.quintaro" << QByteArray() << false << "it is a folder";
    }

    // The file is reported, by name and reason, and nothing changes.
    void openBadFile() {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, throughDialog);
        QFETCH(QString, reason);
        if (!path.startsWith('/')) path = Work() + "/" + path;
        if (!bytes.isEmpty()) QVERIFY(WriteFile(path, bytes));
        if (QTest::currentDataTag() == QByteArray("folder")) QVERIFY(QDir().mkpath(path));
        if (QTest::currentDataTag() == QByteArray("no permission")) {
            if (geteuid() == 0) QSKIP("root reads every file");
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        }
        Start();
        const QList<int32_t> before = BoardState();
        Driver driver;
        driver.onFileDialog = [&](QFileDialog& d) { TypeFileName(d, path); };
        driver.whileOpen = [&](TfrmEdit& d) {
            ClickSquares(GridWith(QPoint(0, 0), {"X"}));
            const QStringList drawn = Drawing();
            if (throughDialog)
                Click(d.cmdOpen);
            else
                QVERIFY(!d.OpenBoardFile(path));
            QCOMPARE(driver.boxes.size(), 1);
            const QString prefix = QString("Cannot open \"%1\": ").arg(path);
            QVERIFY2(driver.boxes[0].startsWith(prefix), qPrintable(driver.boxes[0]));
            const QString said = driver.boxes[0].mid(prefix.size());
            if (reason.isEmpty())
                QVERIFY(!said.isEmpty());
            else
                QCOMPARE(said, reason);
            QCOMPARE(driver.icons[0], QMessageBox::Critical);
            QVERIFY(d.isVisible());
            QCOMPARE(Drawing(), drawn);
            QCOMPARE(EditCount, 61);
            QCOMPARE(d.lblCount->text(), QString("61"));
            // Nothing to undo but the click.
            QCOMPARE(d.UndoStack->count(), 1);
            Click(d.cmdCancel);
        };
        Edit(driver);
        QCOMPARE(driver.fileDialogs, throughDialog ? 1 : 0);
        QCOMPARE(BoardState(), before);
        QCOMPARE(frmQuintaro->windowTitle(), QString("5x12 rectangle"));
    }

    void saveFails_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("a folder") << "folder";
        QTest::newRow("in a missing folder") << "missing/board.quintaro";
    }

    // The failure is reported by file and reason; the drawing is kept.
    void saveFails() {
        QFETCH(QString, path);
        path = Work() + "/" + path;
        QVERIFY(QDir().mkpath(Work() + "/folder"));
        Start();
        Driver driver;
        driver.whileOpen = [&](TfrmEdit& d) {
            QVERIFY(!d.SaveBoardFile(path));
            QCOMPARE(driver.boxes.size(), 1);
            const QString prefix = QString("Cannot save \"%1\": ").arg(path);
            QVERIFY2(driver.boxes[0].startsWith(prefix) && driver.boxes[0].size() > prefix.size(),
                     qPrintable(driver.boxes[0]));
            QCOMPARE(driver.icons[0], QMessageBox::Critical);
            QCOMPARE(Drawing(), Start5x12);
            QVERIFY(d.isVisible());
            Click(d.cmdCancel);
        };
        Edit(driver);
        QVERIFY(QFileInfo(Work() + "/folder").isDir());
        QCOMPARE(QDir(Work() + "/folder").entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    void saveKeepsWhatIsThere_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a full disk") << "full disk" << "No space left on device";
        QTest::newRow("a link to nothing") << "dangling link" << "it is a symbolic link to a file that does not exist";
        QTest::newRow("a pipe nobody reads") << "pipe" << "it is a pipe that no program reads from";
        QTest::newRow("a file another search writes") << "locked" << "another search is writing to it";
    }

    // A save that cannot be done says why and leaves what was there: the old
    // board on a full disk whole, a link a link to nothing, a pipe a pipe.
    void saveKeepsWhatIsThere() {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        const QString old = "X.X\n...\nX.X\n";
        QString folder = Work();
        QTemporaryDir small;
        bool mounted = false;
        if (target == "full disk") {
            if (geteuid() != 0) QSKIP("mounting a small tmpfs needs root");
            mounted = ::mount("tmpfs", QFile::encodeName(small.path()).constData(), "tmpfs", 0, "size=8k") == 0;
            if (!mounted) QSKIP("cannot mount a small tmpfs here");
            folder = small.path();
        }
        const QString path = folder + "/board.quintaro";
        int holder = -1;
        if (target == "full disk" || target == "locked") {
            QVERIFY(WriteFile(path, old.toLatin1()));
            // The old board and a filler leave less room than the new board needs.
            if (target == "full disk") WriteFile(folder + "/filler", QByteArray(8192 - 4096 - 100, 'f'));
            if (target == "locked") {
                holder = ::open(QFile::encodeName(path).constData(), O_WRONLY);
                QVERIFY(::flock(holder, LOCK_EX) == 0);
            }
        } else if (target == "dangling link") {
            QVERIFY(QFile::link("nowhere.quintaro", path));
        } else {
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        }
        Start();
        Driver driver;
        driver.whileOpen = [&](TfrmEdit& d) {
            // A board as wide as the grid, larger than the room left.
            if (target == "full disk") ClickSquares(GridWith(QPoint(0, 0), QStringList(EditSide, QString(EditSide, 'X'))));
            QVERIFY(!d.SaveBoardFile(path));
            QCOMPARE(driver.boxes.size(), 1);
            QCOMPARE(driver.boxes[0], QString("Cannot save \"%1\": %2").arg(path, reason));
            QCOMPARE(driver.icons[0], QMessageBox::Critical);
            Click(d.cmdCancel);
        };
        Edit(driver);
        if (holder >= 0) ::close(holder);
        const QFileInfo info(path);
        if (target == "dangling link") {
            QVERIFY(info.isSymLink());
            QVERIFY(!QFileInfo::exists(Work() + "/nowhere.quintaro"));
        } else if (target == "pipe") {
            struct stat st {};
            QVERIFY(::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        } else {
            QCOMPARE(ReadAll(path), old.toLatin1());
        }
        QCOMPARE(QDir(folder).entryList({".*.part"}, QDir::Hidden | QDir::Files), QStringList());
        if (mounted) ::umount(QFile::encodeName(small.path()).constData());
    }

    // A grid without a square is no board: Save says so and asks for no file.
    void saveEmpty() {
        Start();
        Driver driver;
        driver.whileOpen = [&](TfrmEdit& d) {
            Click(d.cmdClear);
            Click(d.cmdSave);
            QCOMPARE(driver.boxes, QStringList{"The grid is empty: there is no board to save."});
            QCOMPARE(driver.fileDialogs, 0);
            QVERIFY(!d.SaveBoardFile(Work() + "/empty.quintaro"));
            QCOMPARE(driver.boxes.value(1),
                     QString("Cannot save \"%1\": the board has no squares").arg(Work() + "/empty.quintaro"));
            Click(d.cmdCancel);
        };
        Edit(driver);
        QVERIFY(!QFile::exists(Work() + "/empty.quintaro"));
    }

    // Dragging paints or erases every square passed over as one step; Clear,
    // undo and redo by their keys.
    void dragClearUndoRedo() {
        Start();
        const QList<int32_t> before = BoardState();
        QStringList afterOk;
        Driver driver;
        driver.whileOpen = [&](TfrmEdit& d) {
            TDrawGrid* grid = d.DrgEditVeld;
            // Painting from a clear square, with a jump over two squares
            // and a turn downwards; off the grid the drag pauses.
            QTest::mousePress(grid, Qt::LeftButton, {}, Centre(0, 0));
            QTest::mouseMove(grid, Centre(1, 0));
            QTest::mouseMove(grid, Centre(4, 0));
            QTest::mouseMove(grid, Centre(4, 2));
            QTest::mouseMove(grid, QPoint(528, 500));
            QTest::mouseRelease(grid, Qt::LeftButton, {}, Centre(4, 2));
            QStringList painted = Start5x12;
            for (int c = 0; c <= 4; ++c) painted[0][c] = 'X';
            painted[1][4] = painted[2][4] = 'X';
            QCOMPARE(Drawing(), painted);
            QCOMPARE(ShownDrawing(), painted);
            QCOMPARE(EditCount, 67);
            QCOMPARE(d.lblCount->text(), QString("67"));
            QCOMPARE(d.UndoStack->count(), 1);

            // With the button up the mouse paints nothing.
            QTest::mouseMove(grid, Centre(10, 10));
            QCOMPARE(Drawing(), painted);

            // Erasing from a set square: squares already clear stay clear.
            QTest::mousePress(grid, Qt::LeftButton, {}, Centre(8, 5));
            QTest::mouseMove(grid, Centre(12, 5));
            QTest::mouseMove(grid, Centre(12, 7));
            QTest::mouseMove(grid, Centre(14, 7));
            QTest::mouseRelease(grid, Qt::LeftButton, {}, Centre(14, 7));
            QStringList erased = painted;
            for (int c = 8; c <= 12; ++c) erased[5][c] = '-';
            erased[6][12] = erased[7][12] = '-';
            QCOMPARE(Drawing(), erased);
            QCOMPARE(ShownDrawing(), erased);
            QCOMPARE(EditCount, 60);
            QCOMPARE(d.UndoStack->count(), 2);

            // A diagonal jump leaves no gap: one square in each column.
            QTest::mousePress(grid, Qt::LeftButton, {}, Centre(0, 10));
            QTest::mouseMove(grid, Centre(6, 13));
            QTest::mouseRelease(grid, Qt::LeftButton, {}, Centre(6, 13));
            const QStringList diagonal = Drawing();
            QCOMPARE(EditCount, 67);
            for (int c = 0; c <= 6; ++c) {
                int inColumn = 0;
                for (int r = 10; r <= 13; ++r) inColumn += diagonal[r][c] == 'X';
                QCOMPARE(inColumn, 1);
            }
            QCOMPARE(diagonal[10][0], QChar('X'));
            QCOMPARE(diagonal[13][6], QChar('X'));

            // Undo step by step, past the first step nothing more.
            Key(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(Drawing(), erased);
            Key(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(Drawing(), painted);
            QCOMPARE(ShownDrawing(), painted);
            Key(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(Drawing(), Start5x12);
            QCOMPARE(ShownDrawing(), Start5x12);
            QCOMPARE(d.lblCount->text(), QString("60"));
            Key(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(Drawing(), Start5x12);

            // Redo by both keys.
            Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(Drawing(), painted);
            Key(Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(Drawing(), erased);
            QCOMPARE(d.lblCount->text(), QString("60"));

            // Delete clears as one step; the button on an empty grid adds none.
            Key(Qt::Key_Delete);
            QCOMPARE(Drawing(), EmptyGrid());
            QCOMPARE(ShownDrawing(), EmptyGrid());
            QCOMPARE(d.lblCount->text(), QString("0"));
            const int steps = d.UndoStack->index();
            Click(d.cmdClear);
            QCOMPARE(d.UndoStack->index(), steps);
            Key(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(Drawing(), erased);
            QCOMPARE(EditCount, 60);

            // A click and a key press are steps of their own; a new step
            // drops what could have been redone.
            QTest::mouseClick(grid, Qt::LeftButton, {}, Centre(20, 20));
            QTest::keyClick(grid, Qt::Key_Space);
            QCOMPARE(Drawing(), erased);
            Key(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(Drawing()[20][20], QChar('X'));
            Key(Qt::Key_Y, Qt::ControlModifier);
            Key(Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(Drawing(), erased);
            afterOk = erased;
            Click(d.cmdOK);
        };
        Edit(driver);
        QVERIFY(driver.boxes.isEmpty());
        // OK writes the drawing as undo left it.
        QCOMPARE(BoardRows(), BoardOf(afterOk));
        QVERIFY(BoardState() != before);

        // The next opening starts a session of its own: nothing to undo.
        driver.whileOpen = [&](TfrmEdit& d) {
            const QStringList opened = Drawing();
            QCOMPARE(d.UndoStack->count(), 0);
            Key(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(Drawing(), opened);
            Click(d.cmdCancel);
        };
        Edit(driver);
    }

    // Open and Save from their keys; Save starts in the user's board folder,
    // made when first needed, under the board's name; the board saved there
    // joins the list and loads like a catalogue board.
    void saveToUserFolder() {
        Start();
        QVERIFY(!QDir(UserBoardFolder()).exists());
        Driver driver;
        QString offered;
        driver.onFileDialog = [&](QFileDialog& d) {
            QCOMPARE(QDir(d.directory()).canonicalPath(), QDir(UserBoardFolder()).canonicalPath());
            offered = d.findChild<QLineEdit*>("fileNameEdit")->text();
            TypeFileName(d, "my board");
        };
        driver.whileOpen = [&](TfrmEdit& d) {
            Click(d.cmdClear);
            ClickSquares(GridWith(QPoint(5, 1), QStringList(20, "XXX")));
            Key(Qt::Key_S, Qt::ControlModifier);
            Click(d.cmdCancel);
        };
        Edit(driver);
        QCOMPARE(offered, QString("5x12 rectangle.quintaro"));
        const QString saved = UserBoardFolder() + "/my board.quintaro";
        QCOMPARE(ReadAll(saved), QByteArray("...\n").repeated(20));
        QCOMPARE(frmQuintaro->cmbPuzzels->count(), 19);
        QCOMPARE(frmQuintaro->cmbPuzzels->itemText(18), QString("my board"));
        // The editor changed nothing by saving.
        QCOMPARE(frmQuintaro->windowTitle(), QString("5x12 rectangle"));
        QCOMPARE(BoardWidth, 5);

        PickBoard("my board");
        QCOMPARE(frmQuintaro->windowTitle(), QString("my board"));
        QCOMPARE(BoardRows(), QStringList(20, "..."));
        QCOMPARE(frmQuintaro->lblSyms->text(), QString("Horizontally en vertically symm. (e.g. rectangle)"));
        frmQuintaro->chbNonStop->setChecked(true);
        Click(frmQuintaro->cmdStart);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 2"));

        // Saved again under the same name, after the question: the entry is
        // brought up to date, not doubled. The name offered is the board's.
        driver.onFileDialog = [&](QFileDialog& d) {
            offered = d.findChild<QLineEdit*>("fileNameEdit")->text();
            TypeFileName(d, offered);
        };
        driver.whileOpen = [&](TfrmEdit& d) {
            Key(Qt::Key_Delete);
            ClickSquares(GridWith(QPoint(5, 5), QStringList(15, "XXXX")));
            Click(d.cmdSave);
            // Then opened by its key: the file is the drawing. The offscreen
            // platform, unlike a desktop, gives the editor back the keyboard
            // only when asked.
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            driver.onFileDialog = [&](QFileDialog& f) { TypeFileName(f, saved); };
            Key(Qt::Key_Delete);
            Key(Qt::Key_O, Qt::ControlModifier);
            QCOMPARE(Drawing(), Centred(QStringList(15, "XXXX")));
            Click(d.cmdCancel);
        };
        driver.boxes.clear();
        Edit(driver);
        QCOMPARE(offered, QString("my board.quintaro"));
        QCOMPARE(driver.boxes.size(), 1);  // replace the file?
        QCOMPARE(frmQuintaro->cmbPuzzels->count(), 19);
        PickBoard("5x12 rectangle");
        PickBoard("my board");
        QCOMPARE(BoardRows(), QStringList(15, "...."));
    }

    // The list's user boards, checked against the catalogue behind them.
    QStringList UserBoardsListed() {
        QComboBox* list = frmQuintaro->cmbPuzzels;
        [&] { QCOMPARE(list->count(), LastPuzzel); }();
        QStringList names;
        for (int i = 0; i < list->count(); ++i) {
            [&] { QCOMPARE(list->itemText(i).toStdString(), Puzzels[i + 1].Name); }();
            if (i >= 18) names << list->itemText(i);
        }
        return names;
    }

    // Saves the board on show under each name in turn, in one opening of the
    // editor.
    void SaveAs(Driver& driver, QStringList names) {
        driver.onFileDialog = [&names](QFileDialog& d) { TypeFileName(d, names.takeFirst()); };
        const int count = int(names.size());
        driver.whileOpen = [count](TfrmEdit& d) {
            for (int i = 0; i < count; ++i) Click(d.cmdSave);
            Click(d.cmdCancel);
        };
        Edit(driver);
        QVERIFY(names.isEmpty());
    }

    // Boards saved during a session are listed where a restart lists them,
    // in the order of their file names; one saved under a built-in board's
    // name is listed as the user's own.
    void savedBoardsInListOrder() {
        QVERIFY(MakeUserBoardFolder());
        QVERIFY(WriteFile(UserBoardFolder() + "/b board.quintaro", BoardFileText(QStringList(20, "..."))));
        QVERIFY(WriteFile(UserBoardFolder() + "/d board.quintaro", BoardFileText(QStringList(20, "..."))));
        Start();
        Driver driver;
        SaveAs(driver, {"c board", "A board", "Rhomb", "e board"});
        QCOMPARE(driver.boxes, QStringList());
        const QStringList expected{"A board", "b board", "c board", "d board", "e board", "Rhomb (own)"};
        QCOMPARE(UserBoardsListed(), expected);
        QCOMPARE(frmQuintaro->cmbPuzzels->currentText(), QString("5x12 rectangle"));
        QVERIFY(frmQuintaro->cmbPuzzels->findText("Rhomb") < 18);  // the built-in one
        PickBoard("Rhomb (own)");
        QCOMPARE(BoardRows(), QStringList(12, "....."));
        PickBoard("c board");
        QCOMPARE(BoardRows(), QStringList(12, "....."));

        DeleteWindows();
        InitPieces();
        Start();
        QCOMPARE(UserBoardsListed(), expected);
    }

    // With the list full, a board saved is listed only where a restart would
    // list it, and a message says what is not listed.
    void savedBoardPastTheLimit() {
        QVERIFY(MakeUserBoardFolder());
        for (int i = 1; i <= 32; ++i)
            QVERIFY(WriteFile(UserBoardFolder() + QString("/board %1.quintaro").arg(i, 2, 10, QChar('0')), "..\n"));
        Start();
        QCOMPARE(UserBoardsListed().size(), 32);
        Driver driver;
        PickBoard("board 01");
        SaveAs(driver, {"zz board", "board 00"});
        QCOMPARE(driver.boxes.size(), 2);
        QCOMPARE(driver.boxes[0], QString("\"zz board\" is saved, but not listed: the list of boards has room for "
                                          "32 boards of your own. The editor's Open... opens it."));
        QCOMPARE(driver.boxes[1], QString("\"board 00\" is saved and listed; the list of boards has room for 32 "
                                          "boards of your own, so \"board 32\" is no longer listed."));
        QStringList expected{"board 00"};
        for (int i = 1; i <= 31; ++i) expected << QString("board %1").arg(i, 2, 10, QChar('0'));
        QCOMPARE(UserBoardsListed(), expected);
        QCOMPARE(frmQuintaro->cmbPuzzels->currentText(), QString("board 01"));
        QCOMPARE(BoardWidth, 2);

        // The board that would leave the list is on show: it stays until the
        // next start, which the message says.
        PickBoard("board 31");
        driver.boxes.clear();
        SaveAs(driver, {"board 000"});
        QCOMPARE(driver.boxes, QStringList{"\"board 000\" is saved. The list of boards has room for 32 boards of your "
                                           "own: from the next start it lists \"board 000\" instead of \"board "
                                           "31\", the board on show now."});
        QCOMPARE(UserBoardsListed(), expected);

        DeleteWindows();
        InitPieces();
        Start();
        expected.insert(1, "board 000");
        expected.removeLast();
        QCOMPARE(UserBoardsListed(), expected);
    }

    // The folder's boards are listed at start, by name, after the catalogue;
    // what is no board is left out.
    void userFolderListed() {
        QVERIFY(MakeUserBoardFolder());
        const QString folder = UserBoardFolder();
        QVERIFY(WriteFile(folder + "/b board.quintaro", BoardFileText(QStringList(20, "..."))));
        QVERIFY(WriteFile(folder + "/A board.txt", BoardFileText({"#.#", "...", "#.#"})));
        QVERIFY(WriteFile(folder + "/broken.quintaro", "Hello, world\n"));
        QVERIFY(WriteFile(folder + "/other.dat", BoardFileText({"..."})));
        QVERIFY(QDir().mkpath(folder + "/a folder.quintaro"));
        Start();
        QComboBox* list = frmQuintaro->cmbPuzzels;
        QCOMPARE(list->count(), 20);
        QCOMPARE(list->itemText(17), QString("Staircase"));
        QCOMPARE(list->itemText(18), QString("A board"));
        QCOMPARE(list->itemText(19), QString("b board"));
        QCOMPARE(list->currentIndex(), 2);
        QCOMPARE(frmQuintaro->windowTitle(), QString("5x12 rectangle"));

        PickBoard("A board");
        QCOMPARE(BoardRows(), QStringList({"#.#", "...", "#.#"}));
        QCOMPARE(frmQuintaro->lblSyms->text(), QString("Fully symmetrical (e.g. square)"));
        PickBoard("b board");
        Driver driver;
        frmQuintaro->chbNonStop->setChecked(true);
        Click(frmQuintaro->cmdStart);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 2"));
        QCOMPARE(driver.boxes, QStringList{"Ready"});
    }

    // 51 entries at most: the catalogue's 19 and 32 boards; a file named at
    // start keeps a place of its own.
    void userFolderRoom_data() {
        QTest::addColumn<bool>("withFile");
        QTest::newRow("folder only") << false;
        QTest::newRow("and a file at start") << true;
    }

    void userFolderRoom() {
        QFETCH(bool, withFile);
        QVERIFY(MakeUserBoardFolder());
        for (int i = 1; i <= 40; ++i)
            QVERIFY(WriteFile(UserBoardFolder() + QString("/board %1.quintaro").arg(i, 2, 10, QChar('0')), "..\n"));
        const QString file = Work() + "/mine.quintaro";
        QVERIFY(WriteFile(file, ".\n.\n"));
        Start(withFile ? file : QString());
        QComboBox* list = frmQuintaro->cmbPuzzels;
        QCOMPARE(list->count(), 50);
        QCOMPARE(LastPuzzel, 50);
        QCOMPARE(list->itemText(18), QString("board 01"));
        QCOMPARE(list->itemText(49), withFile ? QString("mine") : QString("board 32"));
        QCOMPARE(list->currentIndex(), withFile ? 49 : 2);
    }

    // `quintaro FILE`: an entry of its own, named by the file, picked as from
    // the list.
    void fileAtStart() {
        const QString file = Work() + "/long one.quintaro";
        QVERIFY(WriteFile(file, BoardFileText(QStringList(20, "..."))));
        Start(file);
        Driver driver;
        QComboBox* list = frmQuintaro->cmbPuzzels;
        QCOMPARE(list->count(), 19);
        QCOMPARE(list->currentIndex(), 18);
        QCOMPARE(list->currentText(), QString("long one"));
        QCOMPARE(frmQuintaro->windowTitle(), QString("long one"));
        QCOMPARE(ApplicationTitle(), QString("long one"));
        QCOMPARE(BoardRows(), QStringList(20, "..."));
        QCOMPARE(frmQuintaro->lblSyms->text(), QString("Horizontally en vertically symm. (e.g. rectangle)"));
        QCOMPARE(frmQuintaro->imgCopy->geometry(), QRect(134, 116, 62, 402));

        // The solutions file is named after the entry, as for every entry.
        QString offered;
        driver.onFileDialog = [&](QFileDialog& d) {
            offered = d.findChild<QLineEdit*>("fileNameEdit")->text();
            d.reject();
        };
        frmQuintaro->chbSaveIt->setChecked(true);
        frmQuintaro->chbNonStop->setChecked(true);
        Click(frmQuintaro->cmdStart);
        QCOMPARE(offered, QString("long one.txt"));
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 2"));
        QCOMPARE(driver.boxes, QStringList{"Ready"});
    }

    // A file of the user's folder named at start is its entry, not a second.
    void folderFileAtStart() {
        QVERIFY(MakeUserBoardFolder());
        QVERIFY(WriteFile(UserBoardFolder() + "/kept.quintaro", "...\n"));
        QVERIFY(WriteFile(UserBoardFolder() + "/other.quintaro", "..\n"));
        Start(UserBoardFolder() + "/../boards/kept.quintaro");
        QCOMPARE(frmQuintaro->cmbPuzzels->count(), 20);
        QCOMPARE(frmQuintaro->cmbPuzzels->currentIndex(), 18);
        QCOMPARE(frmQuintaro->windowTitle(), QString("kept"));
    }

    void badFileAtStart_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");  // empty: the reader's or the system's words
        QTest::newRow("not a board") << "notes.txt" << QByteArray("Shopping: milk\n") << "";
        QTest::newRow("too large") << "huge.quintaro" << QByteArray(".\n").repeated(30) << "";
        QTest::newRow("empty") << "empty.quintaro" << QByteArray("\n") << "the board has no squares";
        QTest::newRow("unreadable") << "/proc/self/mem" << QByteArray() << "";
        QTest::newRow("a folder") << "folder.quintaro" << QByteArray() << "it is a folder";
        QTest::newRow("missing") << "gone.quintaro" << QByteArray() << "there is no such file";
    }

    // The box names the file and the reason; the program starts as usual.
    void badFileAtStart() {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        if (!path.startsWith('/')) path = Work() + "/" + path;
        if (!bytes.isEmpty()) QVERIFY(WriteFile(path, bytes));
        if (QTest::currentDataTag() == QByteArray("a folder")) QVERIFY(QDir().mkpath(path));
        Driver driver;
        Start(path);
        QTRY_COMPARE(driver.boxes.size(), 1);
        const QString prefix = QString("Cannot open \"%1\": ").arg(path);
        QVERIFY2(driver.boxes[0].startsWith(prefix), qPrintable(driver.boxes[0]));
        if (reason.isEmpty())
            QVERIFY(driver.boxes[0].size() > prefix.size());
        else
            QCOMPARE(driver.boxes[0].mid(prefix.size()), reason);
        QCOMPARE(driver.icons[0], QMessageBox::Critical);
        QCOMPARE(frmQuintaro->cmbPuzzels->count(), 18);
        QCOMPARE(frmQuintaro->cmbPuzzels->currentIndex(), 2);
        QCOMPARE(frmQuintaro->windowTitle(), QString("5x12 rectangle"));
        QCOMPARE(BoardRows(), QStringList(12, "....."));
        QVERIFY(frmQuintaro->cmdStart->isEnabled());
    }
};

QTEST_MAIN(BoardFilesTest)
#include "boardfiles_test.moc"
