#include "browser.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWheelEvent>
#include <algorithm>

#include "endsignals.h"
#include "platform.h"
#include "puzzel.h"
#include "solutionpicture.h"
#include "solver.h"

namespace {

// Page Up and Page Down step this many solutions.
constexpr int32_t PageStep = 10;
// The focus frame lies this far outside the picture, so that it never covers
// a pixel of it.
constexpr int FrameMargin = 3;

// The focus frame around the solution picture: drawn outside it, behind it.
class TFocusFrame : public QWidget {
public:
    explicit TFocusFrame(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QPen pen(palette().color(QPalette::Highlight), 2);
        painter.setPen(pen);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

QString LastSaveFolder;

}  // namespace

void StartInLastSaveFolder(QFileDialog& dialog) {
    if (!LastSaveFolder.isEmpty() && QDir(LastSaveFolder).exists()) dialog.setDirectory(LastSaveFolder);
}

void KeepLastSaveFolder(const QString& savedFile) {
    if (!savedFile.isEmpty()) LastSaveFolder = QFileInfo(savedFile).absolutePath();
}

namespace {

// A save dialog like the solutions file's: the same everywhere, asks before
// overwriting, adds the extension of the chosen type to a bare name.
QString AskFileName(QWidget* parent, const QString& name, const QStringList& filters, const QString& suffix) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    StartInLastSaveFolder(dialog);
    dialog.selectFile(name);
    if (ShowModal(dialog) != QDialog::Accepted) return {};
    const QString chosen = dialog.selectedFiles().value(0);
    KeepLastSaveFolder(chosen);
    return chosen;
}

}  // namespace

TSolutionBrowser::TSolutionBrowser(TfrmQuintaro& window)
    : QObject(&window), window_(window), frame_(new TFocusFrame(&window)) {
    // A click gives the picture the focus, and so does Tab after the
    // window's own controls, whose order stays as it is.
    window_.imgCopy->setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(window_.chbSaveIt, window_.imgCopy);
    window_.imgCopy->installEventFilter(this);
    frame_->stackUnder(window_.imgCopy);
    std::fill(std::begin(cells_), std::end(cells_), -1);
}

void TSolutionBrowser::Forget() {
    solutions_.Reset();
    shown_ = 0;
    wheel_ = 0;
}

void TSolutionBrowser::Keep() { solutions_.Add(); }

int32_t TSolutionBrowser::Shown() const {
    if (shown_ >= 1 && shown_ <= solutions_.Count()) return shown_;
    return solutions_.Count();
}

bool TSolutionBrowser::CanBrowse() const { return !window_.Searching() && solutions_.Count() > 0; }

void TSolutionBrowser::ShowNumber(int32_t number) {
    if (!CanBrowse()) return;
    shown_ = std::clamp(number, 1, solutions_.Count());
    solutions_.CopyTo(shown_, cells_);
    ShowSolutionCells(shown_, cells_);
    // Looking back, the label says how many there are to look through,
    // where that fits; the search itself only counts.
    TCounterLabel& label = *window_.lblOplNr;
    const QString text = QString("Solution %1 of %2").arg(shown_).arg(solutions_.Count());
    if (TextNeed(label, text) <= label.width()) {
        label.setText(text);
        label.repaint();
    }
}

void TSolutionBrowser::Step(int32_t by) {
    // Far steps stay inside the numbers without overflowing them.
    const int64_t to = int64_t{Shown()} + by;
    ShowNumber(static_cast<int32_t>(std::clamp<int64_t>(to, 1, solutions_.Count())));
}

void TSolutionBrowser::FillShown() { solutions_.CopyTo(Shown(), cells_); }

QString TSolutionBrowser::BoardName() const {
    QString name = window_.windowTitle();
    // Not every character of a board's name is welcome in a file name.
    name.replace('/', '-');
    return name.isEmpty() ? QString("Quintaro") : name;
}

bool TSolutionBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_.imgCopy) return false;
    switch (event->type()) {
        case QEvent::FocusIn:
            frame_->show();
            break;
        case QEvent::FocusOut:
            frame_->hide();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            frame_->setGeometry(
                window_.imgCopy->geometry().adjusted(-FrameMargin, -FrameMargin, FrameMargin, FrameMargin));
            break;
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            // One step for every notch, however finely the wheel reports.
            wheel_ += wheel->angleDelta().y();
            const int notches = wheel_ / QWheelEvent::DefaultDeltasPerStep;
            wheel_ -= notches * QWheelEvent::DefaultDeltasPerStep;
            if (notches != 0 && CanBrowse()) Step(-notches);
            return true;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // The keys that open a context menu from the keyboard.
            if ((key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) ||
                (key->key() == Qt::Key_Menu && !(key->modifiers() & ~Qt::KeypadModifier))) {
                OpenMenu(QContextMenuEvent::Keyboard, {});
                return true;
            }
            if (key->modifiers() & ~Qt::KeypadModifier) return false;
            switch (key->key()) {
                case Qt::Key_Left:
                    Step(-1);
                    return true;
                case Qt::Key_Right:
                    Step(1);
                    return true;
                case Qt::Key_PageUp:
                    Step(-PageStep);
                    return true;
                case Qt::Key_PageDown:
                    Step(PageStep);
                    return true;
                case Qt::Key_Home:
                    ShowNumber(1);
                    return true;
                case Qt::Key_End:
                    ShowNumber(solutions_.Count());
                    return true;
                default:
                    return false;
            }
        }
        case QEvent::ContextMenu: {
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            OpenMenu(menuEvent->reason(), menuEvent->globalPos());
            return true;
        }
        default:
            break;
    }
    return false;
}

void TSolutionBrowser::OpenMenu(QContextMenuEvent::Reason reason, QPoint at) {
    // A menu that opens inside the search would run the search's handlers
    // in the middle of a step. One menu at a time: the desktop may follow
    // the Menu key with a context-menu request of its own.
    if (window_.Searching() || QApplication::activePopupWidget()) return;
    // From the keyboard the mouse may be anywhere: the menu opens on the
    // picture.
    if (reason != QContextMenuEvent::Mouse) at = window_.imgCopy->mapToGlobal(QPoint(FrameMargin, FrameMargin));
    QMenu* menu = BuildMenu(&window_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

QMenu* TSolutionBrowser::BuildMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->addAction("&Copy picture", this, &TSolutionBrowser::CopyPicture);
    menu->addAction("Save &picture...", this, &TSolutionBrowser::SavePicture);
    menu->addSeparator();
    QAction* sheet = menu->addAction("Save all solutions as a &sheet...", this, &TSolutionBrowser::SaveSheet);
    QAction* print = menu->addAction("P&rint...", this, &TSolutionBrowser::Print);
    sheet->setEnabled(solutions_.Count() > 0);
    print->setEnabled(solutions_.Count() > 0);
    return menu;
}

void TSolutionBrowser::CopyPicture() {
    FillShown();
    QGuiApplication::clipboard()->setImage(SolutionImage({solutions_.Width(), solutions_.Height(), cells_}));
}

void TSolutionBrowser::SavePicture() {
    const int32_t number = Shown();
    const QString suggested =
        number > 0 ? QString("%1 solution %2.png").arg(BoardName()).arg(number) : QString("%1.png").arg(BoardName());
    const QString name = AskFileName(&window_, suggested, {"PNG picture (*.png)", "SVG picture (*.svg)"}, "png");
    if (name.isEmpty()) return;
    FillShown();
    QString error;
    if (!::SavePicture(name, {solutions_.Width(), solutions_.Height(), cells_}, error))
        ShowError(QString("Cannot save \"%1\": %2").arg(name, error));
}

void TSolutionBrowser::SaveSheet() {
    if (solutions_.Count() == 0) return;
    const QString name = AskFileName(&window_, BoardName() + " solutions.pdf",
                                     {"PDF document (*.pdf)", "SVG picture (*.svg)", "PNG picture (*.png)"}, "pdf");
    if (name.isEmpty()) return;
    QString error;
    const int16_t cursor = ScreenCursor();
    SetScreenCursor(crHourGlass);
    // A signal that ends the program stops the drawing as it stops a
    // search: the old file is kept, and the program ends once back in its
    // event loop, without a message.
    const SheetResult result = DrawSheetFile(
        name, solutions_, 0, [](int, int) { return ReceivedEndSignal() == 0; }, error, BoardName());
    SetScreenCursor(cursor);
    if (result == SheetResult::Failed) ShowError(QString("Cannot save \"%1\": %2").arg(name, error));
}

void TSolutionBrowser::Print() {
    if (solutions_.Count() == 0) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(BoardName() + " solutions");
    QPrintDialog dialog(&printer, &window_);
    if (ShowModal(dialog, &window_) != QDialog::Accepted) return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowError("Cannot print: the printer could not be started");
        return;
    }
    PaintSheetPages(painter, printer, solutions_, 0, BoardName());
    painter.end();
}
