// Shared by the window tests: starting the program's windows the way main
// does, and a driver that answers the modal windows the program opens, as a
// user would, while recording what each one showed.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstring>
#include <functional>

#include "EditVeld.h"
#include "hoera.h"
#include "platform.h"
#include "puzzel.h"
#include "solutionfile.h"
#include "solver.h"
#include "stukjes.h"

namespace uitest {

// The offscreen platform warns at every fixed-size window and every dialog
// it cannot raise; the warnings say nothing about the program.
inline void QuietPlatformWarnings() {
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (text.contains("propagateSizeHints") || text.contains("does not support raise") ||
            text.contains("does not support grabbing"))
            return;
        if (previous) previous(type, context, text);
    });
}

// The three windows in start-up order, the main one on screen.
inline void StartWindows() {
    CreateForm(frmQuintaro);
    CreateForm(frmHoera);
    CreateForm(frmEdit);
    frmQuintaro->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmQuintaro));
}

inline void CloseWindows() {
    delete frmEdit;
    delete frmHoera;
    delete frmQuintaro;
}

// What a message box showed, and the state of the window when it came up.
struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    bool busyCursor;    // the hourglass was still on
    bool startEnabled;  // "Start" was back
    bool saveActive;    // a solutions file was still open
    bool plainText;     // the text was shown as it is, never as markup
};

inline bool BusyCursor() {
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Picks the list entry with this name as a user would, through the list.
inline void PickBoard(const QString& name) {
    QComboBox* list = frmQuintaro->cmbPuzzels;
    const int index = list->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    list->setCurrentIndex(index);
    emit list->activated(index);
}

inline void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// Runs `action` once, during the next search, as soon as that search has run
// for `ms` milliseconds, however fast the search is. Keep the object alive
// until the search has ended.
class DuringSearch : public QObject {
public:
    DuringSearch(int ms, std::function<void()> action) : action_(std::move(action)) {
        connect(&poll_, &QTimer::timeout, this, [this, ms] {
            if (!frmQuintaro || !frmQuintaro->Searching()) return;
            if (!clock_.isValid()) clock_.start();
            if (clock_.elapsed() < ms) return;
            poll_.stop();
            action_();
        });
        poll_.start(1);
    }

private:
    std::function<void()> action_;
    QTimer poll_;
    QElapsedTimer clock_;
};

/*
 * Watches for modal windows and hands each one to Answer once per showing.
 * Answers are queued rather than given inside the timer, so a window that
 * the answer itself opens (the overwrite question inside the save dialog,
 * the 60-squares question inside the editor) is answered too; a window that
 * is closed by its answer is forgotten at once, because the program may show
 * it again (the next solution) before the next tick.
 */
class ModalWatcher : public QObject {
public:
    ModalWatcher() {
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        timer_.start(5);
    }

protected:
    virtual void Answer(QWidget& modal) = 0;

private:
    void ForgetClosed() {
        handled_.removeIf([](const QPointer<QWidget>& w) { return !w || !w->isVisible(); });
    }

    void Tick() {
        ForgetClosed();
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || handled_.contains(modal)) return;
        handled_.append(modal);
        QPointer<QWidget> target(modal);
        QMetaObject::invokeMethod(
            this,
            [this, target] {
                if (!target) return;
                Answer(*target);
                ForgetClosed();
            },
            Qt::QueuedConnection);
    }

    QTimer timer_;
    QList<QPointer<QWidget>> handled_;
};

/*
 * Answers the program's modal windows as a user would: message boxes with OK
 * (or Yes, for the overwrite question), the save dialog and the solution
 * dialog through the handlers below.
 */
class ModalDriver : public ModalWatcher {
public:
    QList<Box> boxes;
    int hoeraShown = 0;
    int saveDialogShown = 0;
    int editShown = 0;
    // Default: cancel the save dialog, "Next" in the solution dialog, Cancel
    // in the editor.
    std::function<void(QFileDialog&)> onSaveDialog = [](QFileDialog& d) { d.reject(); };
    std::function<void(TfrmHoera&)> onHoera = [](TfrmHoera& d) { Click(d.cmdOk); };
    std::function<void(TfrmEdit&)> onEdit = [](TfrmEdit& d) { Click(d.cmdCancel); };

    QStringList Texts() const {
        QStringList texts;
        for (const Box& b : boxes) texts << b.text;
        return texts;
    }

protected:
    void Answer(QWidget& modal) override {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            boxes.append({box->windowTitle(), box->text(), box->icon(), BusyCursor(),
                          frmQuintaro && frmQuintaro->cmdStart->isEnabled(), SaveActive,
                          box->textFormat() == Qt::PlainText});
            QAbstractButton* answer = box->button(QMessageBox::Ok);
            if (!answer) answer = box->button(QMessageBox::Yes);
            if (answer)
                Click(answer);
            else
                box->accept();
        } else if (auto* save = qobject_cast<QFileDialog*>(&modal)) {
            ++saveDialogShown;
            onSaveDialog(*save);
        } else if (auto* hoera = qobject_cast<TfrmHoera*>(&modal)) {
            ++hoeraShown;
            onHoera(*hoera);
        } else if (auto* edit = qobject_cast<TfrmEdit*>(&modal)) {
            ++editShown;
            onEdit(*edit);
        }
    }
};

// Types a file name into the save dialog and presses Enter, as a user would.
inline void TypeFileName(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

// ---------------------------------------------------------------- the solutions file

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll();
}

inline QByteArray Block(int number, const QStringList& rows) {
    QByteArray text = "Solution " + QByteArray::number(number) + ":\r\n";
    for (const QString& row : rows) text += row.toLatin1() + "\r\n";
    return text + "---\r\n";
}

// Checks that `text` is blocks 1, 2, 3 ... of a board `w` x `h`, each complete
// and made of piece letters only; returns how many.
inline int CountBlocks(const QByteArray& text, int w, int h) {
    int number = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        ++number;
        const QByteArray header = "Solution " + QByteArray::number(number) + ":\r\n";
        if (text.mid(at, header.size()) != header) return -number;
        at += header.size();
        for (int r = 0; r < h; ++r) {
            const QByteArray row = text.mid(at, w + 2);
            if (row.size() != w + 2 || !row.endsWith("\r\n")) return -number;
            for (int c = 0; c < w; ++c)
                if (row[c] < 'b' || row[c] > 'm') return -number;
            at += w + 2;
        }
        if (text.mid(at, 5) != "---\r\n") return -number;
        at += 5;
    }
    return number;
}

// Squares of the grid covered by pieces.
// The solutions file of a whole search of the catalogue board `name`, made
// through the engine alone, so that what the window wrote is compared with
// something written by other means. Empty if the board or the file cannot be
// had.
inline QByteArray ReferenceFile(const QString& name, const QString& path) {
    struct FileHost : SolveHost {
        explicit FileHost(TextFile& file) : file(file) {}
        void ReportTiling() override { WriteSolutionBlock(file, ++SolutionCount); }
        TextFile& file;
    };
    for (int e = 1; e <= LastPuzzel; ++e) {
        if (QString::fromStdString(Puzzels[e].Name) != name) continue;
        LoadPuzzel(Puzzels[e]);
        AnalyseSymmetry();
        TextFile file;
        std::string reason;
        if (!file.Rewrite(QFile::encodeName(path).toStdString(), reason)) return {};
        FileHost host(file);
        Solve(host);
        file.Close();
        return ReadAll(path);
    }
    return {};
}

inline int PieceCellsInGrid() {
    int cells = 0;
    for (int v : BoardCells)
        if (v > 0) ++cells;
    return cells;
}

// The system's wording of an error, in the locale the program runs in.
inline QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace uitest
