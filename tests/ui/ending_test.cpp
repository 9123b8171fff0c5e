// The window program ended from outside: SIGTERM, SIGHUP or SIGINT (a session
// that ends, a terminal closed) while the solution dialog waits or while a
// non-stop search runs, and SIGKILL, which nothing can handle. The program
// runs in a child process, started from this same test program, as the
// program's own main starts it; a user in it ticks the file box, names the
// file, presses Start and Next a few times. The request with no search
// running is made in this process.
#include <signal.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstring>

#include "endsignals.h"
#include "uitest.h"

using namespace uitest;

namespace {

constexpr const char* ProgramFlag = "--program";

// The user in the child, who can also leave "Ready" waiting.
class User : public ModalDriver {
public:
    bool leaveReady = false;

protected:
    void Answer(QWidget& modal) override {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        if (leaveReady && box && box->text() == "Ready") {
            std::printf("waiting %d\n", SolutionCount);
            std::fflush(stdout);
            return;
        }
        ModalDriver::Answer(modal);
    }
};

// The child: "--program FILE NEXTS MODE". MODE "dialog": Next in the first
// NEXTS dialogs, then the dialog waits and "waiting N" goes to standard
// output, N the solutions shown. MODE "non-stop": "searching" once the
// non-stop search has found a few solutions. MODE "ready": a non-stop search
// of "8x8 hole in middle" to its end, then "Ready" waits with "waiting N".
int RunProgram(int argc, char** argv) {
    InitPieces();
    QApplication app(argc, argv);
    QuietPlatformWarnings();
    const QString file = QString::fromLocal8Bit(argv[2]);
    const int nexts = std::atoi(argv[3]);
    const bool ready = std::strcmp(argv[4], "ready") == 0;
    const bool nonStop = ready || std::strcmp(argv[4], "non-stop") == 0;

    CreateForm(frmQuintaro);
    CreateForm(frmHoera);
    CreateForm(frmEdit);
    WatchEndSignals(&app, [](int signal) {
        if (frmQuintaro) frmQuintaro->EndOnSignal(signal);
    });
    frmQuintaro->show();

    User driver;
    driver.leaveReady = ready;
    driver.onSaveDialog = [file](QFileDialog& d) { TypeFileName(d, file); };
    driver.onHoera = [&](TfrmHoera& d) {
        if (driver.hoeraShown <= nexts) {
            Click(d.cmdOk);
            return;
        }
        std::printf("waiting %d\n", SolutionCount);
        std::fflush(stdout);
    };
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (frmQuintaro && frmQuintaro->Searching() && SolutionCount >= 20) {
            watch.stop();
            std::printf("searching\n");
            std::fflush(stdout);
        }
    });
    if (nonStop && !ready) watch.start(1);
    QTimer::singleShot(0, [nonStop, ready] {
        PickBoard(ready ? "8x8 hole in middle" : "8x8 without corners");
        frmQuintaro->chbNonStop->setChecked(nonStop);
        frmQuintaro->chbSaveIt->setChecked(true);
        Click(frmQuintaro->cmdStart);
    });
    int result = QApplication::exec();
    if (const int signal = ReceivedEndSignal()) result = 128 + signal;
    CloseWindows();
    return result;
}

// The number of blocks in `text` if it is the first blocks of `reference`,
// each complete; -1 if it is not.
int BlocksOf(const QByteArray& text, const QByteArray& reference) {
    if (!reference.startsWith(text) || !(text.isEmpty() || text.endsWith("---\r\n"))) return -1;
    return int(text.count("---\r\n"));
}

}  // namespace

class EndingTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QByteArray corners, hole;  // the whole files of the two boards

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        InitPieces();
        corners = ReferenceFile("8x8 without corners", dir.filePath("corners.txt"));
        hole = ReferenceFile("8x8 hole in middle", dir.filePath("hole.txt"));
        QCOMPARE(corners.count("---\r\n"), 2170);
        QCOMPARE(hole.count("---\r\n"), 65);
    }

    /*
     * The same request with no search running, in this process: whatever
     * window waits is answered (the editor cancelled, the save dialog
     * cancelled, and then no search starts), and the main window closes.
     */
    void endedWhileIdle_data() {
        QTest::addColumn<QString>("waiting");
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("the editor") << "editor";
        QTest::newRow("the save dialog") << "save dialog";
    }

    void endedWhileIdle() {
        QFETCH(QString, waiting);
        QuietPlatformWarnings();
        QApplication::setQuitOnLastWindowClosed(false);
        StartWindows();
        ModalDriver driver;
        bool answered = false;
        auto end = [&](QWidget& w) {
            frmQuintaro->EndOnSignal(SIGTERM);
            answered = !w.isVisible();
        };
        driver.onEdit = [&](TfrmEdit& d) { end(d); };
        driver.onSaveDialog = [&](QFileDialog& d) { end(d); };
        if (waiting == "nothing") frmQuintaro->EndOnSignal(SIGTERM);
        if (waiting == "editor") Click(frmQuintaro->cmdEditVeld);
        if (waiting == "save dialog") {
            frmQuintaro->chbSaveIt->setChecked(true);
            Click(frmQuintaro->cmdStart);
        }
        QTRY_VERIFY(!frmQuintaro->isVisible());
        QCOMPARE(answered, waiting != "nothing");
        QCOMPARE(driver.hoeraShown, 0);
        QVERIFY(driver.boxes.isEmpty());
        QVERIFY(!frmQuintaro->Searching());
        CloseWindows();
    }

    void ended_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("signal");
        QTest::newRow("dialog waits, SIGTERM") << "dialog" << SIGTERM;
        QTest::newRow("dialog waits, SIGHUP") << "dialog" << SIGHUP;
        QTest::newRow("dialog waits, SIGINT") << "dialog" << SIGINT;
        QTest::newRow("dialog waits, SIGKILL") << "dialog" << SIGKILL;
        QTest::newRow("non-stop search, SIGTERM") << "non-stop" << SIGTERM;
        // At a random moment of the search, three times.
        QTest::newRow("non-stop search, SIGKILL") << "non-stop" << SIGKILL;
        QTest::newRow("non-stop search, SIGKILL again") << "non-stop" << SIGKILL;
        QTest::newRow("non-stop search, SIGKILL once more") << "non-stop" << SIGKILL;
        QTest::newRow("Ready waits, SIGKILL") << "ready" << SIGKILL;
    }

    /*
     * A handled signal is a close request that is never refused: the dialog
     * gets its Stop, the search stops through its clean-up, the file is
     * closed with every block, and the program ends with 128 plus the signal.
     * The file then holds exactly the solutions shown. SIGKILL ends the
     * program where it stands: the file still holds every solution shown,
     * because the blocks reach the disk before each dialog waits.
     */
    void ended() {
        QFETCH(QString, mode);
        QFETCH(int, signal);
        constexpr int nexts = 4;
        const QString file = dir.filePath(QString("ended-%1-%2.txt").arg(mode).arg(signal));
        QProcess program;
        program.setProgram(QCoreApplication::applicationFilePath());
        program.setArguments({ProgramFlag, file, QString::number(nexts), mode});
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start();
        QVERIFY(program.waitForStarted());

        QByteArray said;
        QElapsedTimer clock;
        clock.start();
        while (!said.contains('\n') && clock.elapsed() < 60000 && program.state() == QProcess::Running)
            if (program.waitForReadyRead(100)) said += program.readAllStandardOutput();
        QVERIFY2(said.contains('\n'), said.constData());

        // Killed outright in a non-stop search, at any moment: the file
        // holds whole blocks only, those of the last flush or the last
        // buffer that filled.
        const bool killed = signal == SIGKILL && mode == "non-stop";
        if (killed) QTest::qWait(QRandomGenerator::global()->bounded(1500));
        QVERIFY(::kill(static_cast<pid_t>(program.processId()), signal) == 0);
        QVERIFY(program.waitForFinished(60000));
        if (signal == SIGKILL) {
            QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        } else {
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 128 + signal);
        }

        const QByteArray text = ReadAll(file);
        const int blocks = BlocksOf(text, mode == "ready" ? hole : corners);
        if (mode == "ready") {
            // Every one of the 65 blocks, though together far less than the
            // file's buffer: they went out when "Ready" came up.
            QCOMPARE(said, QByteArray("waiting 65\n"));
            QCOMPARE(blocks, 65);
        } else if (mode == "dialog") {
            QCOMPARE(said, QByteArray("waiting ") + QByteArray::number(nexts + 1) + "\n");
            QCOMPARE(blocks, nexts + 1);
        } else {
            // Complete blocks only, at least those found before the signal;
            // a busy machine may let the search end before the signal comes.
            QCOMPARE(said, QByteArray("searching\n"));
            if (killed)
                QVERIFY2(blocks >= 0, qPrintable("not whole blocks: " + QString::number(text.size()) + " bytes"));
            else
                QVERIFY2(blocks >= 20, qPrintable(QString::number(blocks)));
        }
    }
};

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], ProgramFlag) == 0) return RunProgram(argc, argv);
    QApplication app(argc, argv);
    EndingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ending_test.moc"
