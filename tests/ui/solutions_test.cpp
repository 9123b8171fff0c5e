// Solution reporting: the "Solution!" dialog, non-stop processing, and the
// solutions file written through the real save dialog, with its failures.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

#include "uitest.h"

using namespace uitest;

namespace {

const QStringList First6x10{"bbbccg", "jblcgg", "jblccg", "jllemg", "jleemm",
                            "jeehmm", "khhhii", "khfiid", "kfffid", "kkfddd"};

}  // namespace

class SolutionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }

    // A name the save dialog takes as it is (it ends in ".txt") for a device
    // on which every write fails: the disk is always full.
    QString FullDisk() {
        const QString name = Path("full.txt");
        if (!QFile::exists(name)) QFile::link("/dev/full", name);
        return name;
    }

    // Ticks the save box and lets the save dialog be answered with `name`.
    void SaveTo(ModalDriver& driver, const QString& name, QString* defaultName = nullptr) {
        frmQuintaro->chbSaveIt->setChecked(true);
        driver.onSaveDialog = [name, defaultName](QFileDialog& d) {
            if (defaultName) *defaultName = d.findChild<QLineEdit*>("fileNameEdit")->text();
            TypeFileName(d, name);
        };
    }

private slots:
    void initTestCase() {
        InitPieces();
        QuietPlatformWarnings();
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(dir.isValid());
    }
    void init() { StartWindows(); }
    void cleanup() { CloseWindows(); }

    void firstBlock_data() {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QByteArray>("block");
        QTest::newRow("6x10 rectangle") << "6x10 rectangle" << Block(1, First6x10);
        QTest::newRow("8x8 hole in middle") << "8x8 hole in middle"
                                            << Block(1, {"bbbccddd", "kbhhcdlj", "kbhccdlj", "khh  llj", "kkf  lij",
                                                         "mfffeiij", "mmfeegii", "mmeegggg"});
    }

    void firstBlock() {
        QFETCH(QString, board);
        QFETCH(QByteArray, block);
        PickBoard(board);
        ModalDriver driver;
        QString defaultName;
        QString dialogText;
        SaveTo(driver, Path(board + ".first"), &defaultName);
        driver.onHoera = [&](TfrmHoera& d) {
            dialogText = d.lblOplNr->text();
            Click(d.cmdCancel);
        };
        Click(frmQuintaro->cmdStart);
        QCOMPARE(defaultName, board + ".txt");
        QCOMPARE(dialogText, QString("Opl. 1"));
        QCOMPARE(driver.Texts(), QStringList{"Ready"});
        // The file is still open while "Ready" shows; it is closed last.
        QVERIFY(driver.boxes[0].saveActive);
        QVERIFY(!SaveActive);
        QCOMPARE(block.size(), 98);
        QCOMPARE(ReadAll(Path(board + ".first")), block);
    }

    void nonStopWritesEveryBlock() {
        PickBoard("6x10 rectangle");
        frmQuintaro->chbNonStop->setChecked(true);
        ModalDriver driver;
        SaveTo(driver, Path("all.txt"));
        Click(frmQuintaro->cmdStart);
        QCOMPARE(driver.hoeraShown, 0);
        const QByteArray text = ReadAll(Path("all.txt"));
        QCOMPARE(CountBlocks(text, 6, 10), 2339);
        qsizetype expected = 0;
        for (int n = 1; n <= 2339; ++n) expected += 17 + QByteArray::number(n).size() + 10 * (6 + 2);
        QCOMPARE(text.size(), expected);
        QVERIFY(text.startsWith(Block(1, First6x10)));
    }

    void stopInDialogAfterThird() {
        PickBoard("6x10 rectangle");
        ModalDriver driver;
        SaveTo(driver, Path("three.txt"));
        QStringList shown;
        driver.onHoera = [&](TfrmHoera& d) {
            shown << d.windowTitle() + " " + d.lblOplNr->text();
            Click(shown.size() < 3 ? d.cmdOk : d.cmdCancel);
        };
        Click(frmQuintaro->cmdStart);
        QCOMPARE(shown, (QStringList{"Solution! Opl. 1", "Solution! Opl. 2", "Solution! Opl. 3"}));
        const QByteArray text = ReadAll(Path("three.txt"));
        QCOMPARE(CountBlocks(text, 6, 10), 3);
        // The step that reported the third solution also took its last piece off.
        QCOMPARE(PieceCellsInGrid(), 55);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 3"));
    }

    void nonStopBoxesMirror() {
        QSignalSpy mainSpy(frmQuintaro->chbNonStop, &QCheckBox::stateChanged);
        QSignalSpy dialogSpy(frmHoera->chbNonStop, &QCheckBox::stateChanged);
        QCOMPARE(frmHoera->chbNonStop->text(), QString("Non-stop processing"));
        QCOMPARE(frmHoera->cmdOk->text(), QString("Next"));
        QCOMPARE(frmHoera->cmdCancel->text(), QString("Stop"));
        QVERIFY(frmHoera->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(frmHoera->windowFlags() & Qt::WindowCloseButtonHint));

        // Ticked in the dialog during a search: the main box follows and no
        // further solution is announced.
        PickBoard("6x10 rectangle");
        ModalDriver driver;
        QPoint dialogCentre, mainCentre;
        driver.onHoera = [&](TfrmHoera& d) {
            dialogCentre = d.frameGeometry().center();
            mainCentre = frmQuintaro->frameGeometry().center();
            Click(d.chbNonStop);
            Click(d.cmdOk);
        };
        Click(frmQuintaro->cmdStart);
        QCOMPARE(driver.hoeraShown, 1);
        // Centred, up to the rounding of odd sizes.
        QVERIFY(qAbs(dialogCentre.x() - mainCentre.x()) <= 1 && qAbs(dialogCentre.y() - mainCentre.y()) <= 1);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 2339"));
        QVERIFY(frmQuintaro->chbNonStop->isChecked());
        QCOMPARE(mainSpy.count(), 1);
        QCOMPARE(dialogSpy.count(), 1);

        // And back from the main window.
        Click(frmQuintaro->chbNonStop);
        QVERIFY(!frmHoera->chbNonStop->isChecked());
        QCOMPARE(mainSpy.count(), 2);
        QCOMPARE(dialogSpy.count(), 2);
    }

    void untickedAfterFileWritesNothing() {
        ModalDriver driver;
        SaveTo(driver, Path("once.txt"));
        driver.onHoera = [](TfrmHoera& d) { Click(d.cmdCancel); };
        Click(frmQuintaro->cmdStart);
        const QByteArray first = ReadAll(Path("once.txt"));
        QCOMPARE(first.size(), 17 + 1 + 12 * 7);

        frmQuintaro->chbSaveIt->setChecked(false);
        Click(frmQuintaro->cmdStart);
        QCOMPARE(driver.saveDialogShown, 1);
        QCOMPARE(driver.Texts(), (QStringList{"Ready", "Ready"}));
        QCOMPARE(ReadAll(Path("once.txt")), first);
        QVERIFY(!SaveActive);
    }

    void saveDialogCancelled() {
        QDir(dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir.path()));
        QDir::setCurrent(dir.path());
        ModalDriver driver;
        frmQuintaro->chbSaveIt->setChecked(true);  // the driver cancels the dialog
        driver.onHoera = [](TfrmHoera& d) { Click(d.cmdCancel); };
        Click(frmQuintaro->cmdStart);
        QCOMPARE(driver.saveDialogShown, 1);
        QCOMPARE(driver.hoeraShown, 1);
        QCOMPARE(driver.Texts(), QStringList{"Ready"});
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void saveDialogAddsExtensionAndAsksBeforeOverwrite() {
        {
            QFile old(Path("mine.txt"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older file, longer than one block of the 5x12 rectangle would be..........");
        }
        ModalDriver driver;
        SaveTo(driver, Path("mine"));
        driver.onHoera = [](TfrmHoera& d) { Click(d.cmdCancel); };
        Click(frmQuintaro->cmdStart);
        QCOMPARE(driver.boxes.size(), 2);
        QVERIFY2(driver.boxes[0].text.contains("already exists"), qPrintable(driver.boxes[0].text));
        QCOMPARE(driver.boxes[1].text, QString("Ready"));
        const QByteArray text = ReadAll(Path("mine.txt"));
        QCOMPARE(CountBlocks(text, 5, 12), 1);
        QVERIFY(!QFile::exists(Path("mine")));
    }

    // Lifted from the mended fault: a file that could not be created used to
    // leave the user believing the solutions were saved.
    void fileCannotBeCreated() {
        const QString name = Path("missing/out.txt");
        ModalDriver driver;
        SaveTo(driver, name);
        driver.onHoera = [](TfrmHoera& d) { Click(d.cmdCancel); };
        Click(frmQuintaro->cmdStart);
        QCOMPARE(driver.boxes.size(), 2);
        QVERIFY2(driver.boxes[0].text.contains(name), qPrintable(driver.boxes[0].text));
        QVERIFY2(driver.boxes[0].text.contains(SystemReason(ENOENT)), qPrintable(driver.boxes[0].text));
        QCOMPARE(driver.boxes[0].title, ApplicationTitle());
        // The search runs all the same, without a file.
        QCOMPARE(driver.hoeraShown, 1);
        QCOMPARE(driver.boxes[1].text, QString("Ready"));
        QVERIFY(!QFile::exists(name));
    }

    // Another search (here one of the engine's files, as the command-line
    // solver holds it) is writing the file the user names: a box says so and
    // names the file, the search runs without a file, and the other search's
    // file is untouched.
    void fileWrittenByAnotherSearch() {
        const QString name = Path("shared.txt");
        TextFile other;
        std::string reason;
        QVERIFY(other.Rewrite(QFile::encodeName(name).toStdString(), reason));
        other.WriteLine("Solution 1:");
        other.Flush();
        ModalDriver driver;
        SaveTo(driver, name);
        driver.onHoera = [](TfrmHoera& d) { Click(d.cmdCancel); };
        Click(frmQuintaro->cmdStart);
        // The overwrite question, the box about the file, "Ready".
        QCOMPARE(driver.boxes.size(), 3);
        const Box& refused = driver.boxes[1];
        QVERIFY2(refused.text.contains(name), qPrintable(refused.text));
        QVERIFY2(refused.text.contains("another search is writing to it"), qPrintable(refused.text));
        QCOMPARE(driver.hoeraShown, 1);
        QCOMPARE(driver.boxes[2].text, QString("Ready"));
        QVERIFY(!SaveActive);
        QCOMPARE(ReadAll(name), QByteArray("Solution 1:\r\n"));
        other.WriteLine("---");
        other.Close();
        QCOMPARE(ReadAll(name), QByteArray("Solution 1:\r\n---\r\n"));

        // Free again once the other search has closed it.
        driver.boxes.clear();
        Click(frmQuintaro->cmdStart);
        QCOMPARE(driver.Texts().last(), QString("Ready"));
        QCOMPARE(CountBlocks(ReadAll(name), 5, 12), 1);
    }

    void failedWriteEndsSearch() {
        PickBoard("6x10 rectangle");
        frmQuintaro->chbNonStop->setChecked(true);
        ModalDriver driver;
        SaveTo(driver, FullDisk());
        Click(frmQuintaro->cmdStart);
        // The overwrite question for the existing name, "Ready", one error box.
        QCOMPARE(driver.boxes.size(), 3);
        const Box& ready = driver.boxes[1];
        const Box& error = driver.boxes[2];
        QCOMPARE(ready.text, QString("Ready"));
        QVERIFY(!ready.busyCursor);
        QVERIFY(error.text.contains("full.txt"));
        QVERIFY2(error.text.contains(SystemReason(ENOSPC)), qPrintable(error.text));
        QCOMPARE(error.icon, QMessageBox::Critical);
        QVERIFY(error.startEnabled);
        QVERIFY(!error.saveActive);
        // The search ended at the first failed write, long before its end.
        QVERIFY(SolutionCount > 0 && SolutionCount < 2339);
        QVERIFY(!BusyCursor());
        QVERIFY(frmQuintaro->cmdStart->isEnabled());
        QVERIFY(!frmQuintaro->cmdStop->isEnabled());
        QVERIFY(PieceCellsInGrid() > 0);
    }

    void failedCloseReportedAfterReady() {
        ModalDriver driver;
        SaveTo(driver, FullDisk());
        driver.onHoera = [](TfrmHoera& d) { Click(d.cmdCancel); };
        Click(frmQuintaro->cmdStart);
        QCOMPARE(driver.boxes.size(), 3);
        QCOMPARE(driver.boxes[1].text, QString("Ready"));
        QVERIFY2(driver.boxes[2].text.contains(SystemReason(ENOSPC)), qPrintable(driver.boxes[2].text));
        QVERIFY(driver.boxes[2].startEnabled);
        QVERIFY(!SaveActive);
    }

    void searchWithoutSolutionLeavesEmptyFile() {
        // Three free squares in a row: no piece fits.
        std::fill(std::begin(BoardCells), std::end(BoardCells), -1);
        BoardWidth = 3;
        BoardHeight = 1;
        for (int c = 0; c < 3; ++c) BoardCells[c + 1] = 0;
        frmQuintaro->ShowBoard();
        ModalDriver driver;
        SaveTo(driver, Path("none.txt"));
        Click(frmQuintaro->cmdStart);
        QCOMPARE(driver.Texts(), QStringList{"Ready\n\nNo tiling: the board has 3 squares, not a multiple of five"});
        QCOMPARE(ReadAll(Path("none.txt")), QByteArray());
    }

    void closeDuringSearchClosesFileComplete() {
        PickBoard("6x10 rectangle");
        frmQuintaro->chbNonStop->setChecked(true);
        ModalDriver driver;
        SaveTo(driver, Path("closed.txt"));
        QTimer closer;
        connect(&closer, &QTimer::timeout, [] {
            if (SolutionCount >= 5) frmQuintaro->close();
        });
        closer.start(1);
        Click(frmQuintaro->cmdStart);
        QVERIFY(driver.boxes.isEmpty());  // no "Ready" for a window that is gone
        QVERIFY(!frmQuintaro->isVisible());
        const int written = CountBlocks(ReadAll(Path("closed.txt")), 6, 10);
        QVERIFY(written >= 5 && written < 2339);
        QCOMPARE(written, SolutionCount);
    }
};

QTEST_MAIN(SolutionsTest)
#include "solutions_test.moc"
