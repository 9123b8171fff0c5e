// Faults around the solutions file and ends of a search the user forces,
// injected for real on the running window: a device that is always full, a
// small file system that fills up during the search or only when the file is
// closed, a folder that is removed or made read-only under the open file, and
// the main window closed or stopped while the solution dialog waits.
//
// After each: the clean-up ran, the window is idle, the user saw at most one
// error box and it says why, the file holds exactly the bytes a fault-free
// search writes up to the point where the disk gave out, and a second search
// writes a correct file.
#include <sys/mount.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <memory>

#include "uitest.h"

using namespace uitest;

namespace {

// The board every case searches: 2339 solutions of ten rows each, so the
// file outgrows the output buffer long before the search ends.
const QString Board = "6x10 rectangle";

// The first `blocks` blocks of a file.
QByteArray FirstBlocks(const QByteArray& text, int blocks) {
    qsizetype end = 0;
    for (int b = 0; b < blocks; ++b) {
        const qsizetype at = text.indexOf("---\r\n", end);
        if (at < 0) return {};
        end = at + 5;
    }
    return text.left(end);
}

/*
 * A tmpfs of a few kilobytes mounted on a temporary folder, so that the disk
 * really fills up under the program: writes succeed until the last byte fits,
 * then part of a buffer goes out and the rest fails. Needs root; unmounted
 * when it goes out of scope, before its folder is removed.
 */
class SmallDisk {
public:
    explicit SmallDisk(int kib) {
        // Size 0 would mean no limit at all.
        if (kib <= 0 || geteuid() != 0 || !dir_.isValid()) return;
        const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0755";
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           options.constData()) == 0;
    }
    ~SmallDisk() {
        if (!mounted_) return;
        const QByteArray path = QFile::encodeName(dir_.path());
        // A file still open on it (a test that failed half-way) must not keep
        // the mount alive after the test.
        if (::umount(path.constData()) != 0) ::umount2(path.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    QString Path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

}  // namespace

class FaultsTest : public QObject {
    Q_OBJECT

    // A fresh folder per case, so no name is left over from the case before.
    std::unique_ptr<QTemporaryDir> dir;
    QByteArray reference;

    QString Path(const QString& name) const { return dir->filePath(name); }

    void SaveTo(ModalDriver& driver, const QString& name) {
        frmQuintaro->chbSaveIt->setChecked(true);
        driver.onSaveDialog = [name](QFileDialog& d) { TypeFileName(d, name); };
    }

    // The window after a search, however it ended: the hourglass gone, Start,
    // Edit and the list back, Stop off, no file open.
    static void VerifyIdle() {
        QVERIFY(!BusyCursor());
        QVERIFY(!frmQuintaro->Searching());
        QVERIFY(frmQuintaro->cmdStart->isEnabled());
        QVERIFY(frmQuintaro->cmdEditVeld->isEnabled());
        QVERIFY(frmQuintaro->cmbPuzzels->isEnabled());
        QVERIFY(!frmQuintaro->cmdStop->isEnabled());
        QVERIFY(!SaveActive);
    }

    // The program goes on after a fault: a new search, stopped in the dialog
    // after its second solution, writes its two blocks and reports nothing
    // but "Ready". Answered by the driver of the failed search: two drivers
    // would both answer every window.
    void VerifySecondSearchWorks(ModalDriver& driver) {
        const QString name = Path(QString("after-%1.txt").arg(++searchesAfterFaults));
        driver.boxes.clear();
        driver.hoeraShown = 0;
        frmQuintaro->chbNonStop->setChecked(false);
        SaveTo(driver, name);
        driver.onHoera = [&](TfrmHoera& d) { Click(driver.hoeraShown < 2 ? d.cmdOk : d.cmdCancel); };
        Click(frmQuintaro->cmdStart);
        QCOMPARE(driver.hoeraShown, 2);
        QCOMPARE(driver.Texts(), QStringList{"Ready"});
        QCOMPARE(ReadAll(name), FirstBlocks(reference, 2));
        VerifyIdle();
    }
    int searchesAfterFaults = 0;

private slots:
    void initTestCase() {
        InitPieces();
        QuietPlatformWarnings();
        QApplication::setQuitOnLastWindowClosed(false);
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        reference = ReferenceFile(Board, scratch.filePath("reference.txt"));
        QCOMPARE(CountBlocks(reference, 6, 10), 2339);
    }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        StartWindows();
        PickBoard(Board);
    }
    void cleanup() {
        CloseWindows();
        dir.reset();
    }

    /*
     * Faults that the program notices. `disk` is the size of the small file
     * system the file goes on (0: a link to the always-full device), `stopAt`
     * the solution after which Stop is pressed in the dialog (0: non-stop, so
     * the search writes until the disk gives out).
     */
    void noticedFaults_data() {
        QTest::addColumn<int>("disk");
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<bool>("failsInSearch");
        // Non-stop, the output buffer overflows the device at once.
        QTest::newRow("device always full, non-stop") << 0 << 0 << true;
        // The buffer overflows 16 KiB into the search: 16 KiB go out, the
        // rest of that buffer fails.
        QTest::newRow("small disk fills during the search") << 16 << 0 << true;
        // Before each solution dialog the blocks so far go to the disk: the
        // 42nd block overflows 4 KiB, so that write fails and ends the search
        // before the dialog would claim a saved solution.
        QTest::newRow("small disk fills before a dialog") << 4 << 45 << true;
    }

    void noticedFaults() {
        QFETCH(int, disk);
        QFETCH(int, stopAt);
        QFETCH(bool, failsInSearch);
        SmallDisk small(disk);
        QString name;
        if (disk > 0) {
            if (!small.Mounted()) QSKIP("mounting a small tmpfs needs root and a kernel that allows it");
            name = small.Path("out.txt");
        } else {
            // A link in a folder of our own: the save dialog's default
            // extension is then never added to a name in the device folder.
            name = Path("full.txt");
            QFile::remove(name);
            QVERIFY(QFile::link("/dev/full", name));
        }

        ModalDriver driver;
        SaveTo(driver, name);
        frmQuintaro->chbNonStop->setChecked(stopAt == 0);
        driver.onHoera = [&](TfrmHoera& d) { Click(driver.hoeraShown < stopAt ? d.cmdOk : d.cmdCancel); };
        Click(frmQuintaro->cmdStart);

        // "Ready" first, with the hourglass gone, then exactly one error box,
        // once the buttons are back and the file is closed.
        QStringList texts;
        QList<Box> errors;
        for (const Box& box : driver.boxes) {
            if (box.icon == QMessageBox::Critical) errors << box;
            if (box.text == "Ready") QVERIFY(!box.busyCursor);
            if (box.text == "Ready" || box.icon == QMessageBox::Critical) texts << box.text;
        }
        QCOMPARE(errors.size(), 1);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0], QString("Ready"));
        const Box& error = errors[0];
        QVERIFY2(error.text.contains(name), qPrintable(error.text));
        QVERIFY2(error.text.contains(SystemReason(ENOSPC)), qPrintable(error.text));
        QCOMPARE(error.title, ApplicationTitle());
        QVERIFY(error.startEnabled);
        QVERIFY(!error.saveActive);
        VerifyIdle();

        if (failsInSearch) {
            // The search ended at the failed write, not at its end.
            QVERIFY(SolutionCount > 0 && SolutionCount < 2339);
            QVERIFY(PieceCellsInGrid() > 0);
        } else {
            QCOMPARE(SolutionCount, stopAt);
        }
        if (disk > 0) {
            // The file is the start of the one a fault-free search writes, and
            // ends after the last whole block that fitted: the part of a
            // block the disk still took is cut off again.
            const QByteArray text = ReadAll(name);
            const qsizetype block = FirstBlocks(reference, 1).size();
            QVERIFY2(text.size() <= qsizetype(disk) * 1024 && text.size() > qsizetype(disk) * 1024 - block,
                     qPrintable(QString::number(text.size())));
            QVERIFY(text.endsWith("---\r\n"));
            QVERIFY(text == reference.left(text.size()));
            if (!failsInSearch) QVERIFY(FirstBlocks(reference, stopAt).size() > text.size());
        }

        VerifySecondSearchWorks(driver);
    }

    /*
     * Faults the program cannot and need not notice: the file is open, and an
     * open file stays writable when its folder goes away or its rights change.
     * The search then runs to its end with no error box, and the file (read
     * through a handle opened before the fault, when its name is gone) holds
     * every block.
     */
    void unnoticedFaults_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("folder removed") << "remove folder";
        QTest::newRow("folder made read-only") << "folder read-only";
        QTest::newRow("file made read-only") << "file read-only";
    }

    void unnoticedFaults() {
        QFETCH(QString, fault);
        const QString folder = Path("folder");
        const QString name = folder + "/out.txt";
        QVERIFY(QDir().mkpath(folder));

        ModalDriver driver;
        SaveTo(driver, name);
        frmQuintaro->chbNonStop->setChecked(false);
        QFile reader(name);
        // At the first solution the file is open and part of it is written.
        driver.onHoera = [&](TfrmHoera& d) {
            QVERIFY(reader.open(QIODevice::ReadOnly));
            if (fault == "remove folder") QVERIFY(QDir(folder).removeRecursively());
            if (fault == "folder read-only") QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            if (fault == "file read-only") QVERIFY(QFile::setPermissions(name, QFile::ReadOwner));
            Click(d.chbNonStop);
            Click(d.cmdOk);
        };
        Click(frmQuintaro->cmdStart);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(driver.hoeraShown, 1);
        QCOMPARE(driver.Texts(), QStringList{"Ready"});
        QCOMPARE(SolutionCount, 2339);
        VerifyIdle();
        QVERIFY(reader.isOpen());
        QVERIFY(reader.readAll() == reference);
        QCOMPARE(QFile::exists(name), fault != "remove folder");

        VerifySecondSearchWorks(driver);
    }

    /*
     * The main window closed while the solution dialog waits. The dialog is
     * modal, so the request cannot come from a click in the main window; it
     * comes from the program's own close. The dialog still waits for its
     * answer; after it the search ends at its next step, the file is closed
     * with the blocks of the solutions shown, no "Ready" is shown to a window
     * that is going, and the window closes, leaving no window on screen: the
     * program ends.
     */
    void closeWindowWhileDialogWaits_data() {
        QTest::addColumn<bool>("answerNext");
        QTest::newRow("Next after the close") << true;
        QTest::newRow("Stop after the close") << false;
    }

    void closeWindowWhileDialogWaits() {
        QFETCH(bool, answerNext);
        constexpr int closeAt = 45;
        const QString name = Path("closed.txt");
        ModalDriver driver;
        SaveTo(driver, name);
        frmQuintaro->chbNonStop->setChecked(false);
        bool stayedForTheAnswer = false;
        driver.onHoera = [&](TfrmHoera& d) {
            if (driver.hoeraShown < closeAt) {
                Click(d.cmdOk);
                return;
            }
            frmQuintaro->close();
            stayedForTheAnswer = frmQuintaro->isVisible() && d.isVisible();
            Click(answerNext ? d.cmdOk : d.cmdCancel);
        };
        Click(frmQuintaro->cmdStart);

        QVERIFY(stayedForTheAnswer);
        QCOMPARE(driver.hoeraShown, closeAt);
        QCOMPARE(SolutionCount, closeAt);
        QVERIFY(!driver.Texts().contains("Ready"));
        QVERIFY(!frmQuintaro->isVisible());
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
        QVERIFY(!BusyCursor());
        QVERIFY(!SaveActive);
        // Every block was on the disk before its dialog came up, so the close
        // has nothing left that could fail.
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.Texts().join(" | ")));
        QVERIFY(ReadAll(name) == FirstBlocks(reference, closeAt));
    }

    /*
     * What the user can do while the solution dialog waits: the main window's
     * Stop takes no click behind the modal dialog, Esc answers nothing, and a
     * close request to the dialog itself (it has no close button, but the
     * desktop may offer one) counts as Next. Only the dialog's Stop ends the
     * search, leaving the blocks of the solutions shown.
     */
    void stopWhileDialogWaits() {
        ModalDriver driver;
        SaveTo(driver, Path("stopped.txt"));
        frmQuintaro->chbNonStop->setChecked(false);
        bool mainStopBlocked = false, escIgnored = false, closedAsNext = false;
        driver.onHoera = [&](TfrmHoera& d) {
            switch (driver.hoeraShown) {
                case 1:
                    // Through the windows, as the platform delivers a user's click
                    // and key, so that the modal dialog's block applies.
                    QVERIFY(frmQuintaro->cmdStop->isEnabled());
                    QTest::mouseClick(frmQuintaro->windowHandle(), Qt::LeftButton, {},
                                      frmQuintaro->cmdStop->geometry().center());
                    QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
                    mainStopBlocked = !StopRequested;
                    escIgnored = d.isVisible() && !StopRequested;
                    Click(d.cmdOk);
                    break;
                case 2:
                    QVERIFY(d.windowHandle());
                    d.windowHandle()->close();
                    closedAsNext = !d.isVisible() && !StopRequested;
                    break;
                default:
                    Click(d.cmdCancel);
            }
        };
        Click(frmQuintaro->cmdStart);
        QVERIFY(mainStopBlocked);
        QVERIFY(escIgnored);
        QVERIFY(closedAsNext);
        QCOMPARE(driver.hoeraShown, 3);
        QCOMPARE(driver.Texts(), QStringList{"Ready"});
        QVERIFY(ReadAll(Path("stopped.txt")) == FirstBlocks(reference, 3));
        QCOMPARE(PieceCellsInGrid(), 55);
        VerifyIdle();
    }
};

QTEST_MAIN(FaultsTest)
#include "faults_test.moc"
