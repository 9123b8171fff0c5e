#include "hoera.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include "helptext.h"
#include "puzzel.h"
#include "solver.h"

TfrmHoera* frmHoera = nullptr;

namespace {

QPushButton* Button(QWidget* parent, const QString& caption, QRect place) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(place);
    button->setDefault(false);
    return button;
}

}  // namespace

TfrmHoera::TfrmHoera() : QDialog(nullptr) {
    // A fixed dialog frame with no title-bar buttons, above every other window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setWindowTitle("Solution!");
    setModal(true);
    setFont(WindowFont(11, false));
    setFixedSize(185, 108);

    lblOplNr = new TLabel("Opl.", this, false);
    lblOplNr->setFont(WindowFont(13, true));
    lblOplNr->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblOplNr->setGeometry(0, 0, 185, 16);
    chbNonStop = new QCheckBox("Non-stop processing", this);
    chbNonStop->setGeometry(16, 40, 169, 17);
    cmdOk = Button(this, "Next", QRect(17, 64, 65, 33));
    cmdCancel = Button(this, "Stop", QRect(105, 64, 65, 33));
    for (QWidget* control : std::initializer_list<QWidget*>{chbNonStop, cmdOk, cmdCancel}) FitFont(*control);
    FitFont(*lblOplNr, -1, "Opl. 2147483647");

    Describe(lblOplNr, "Solution number", "The solution just found, on the main window's solution picture");
    Describe(chbNonStop, "Non-stop processing", "Go on to the following solutions without asking");
    Describe(cmdOk, "Next", "Go on to the next solution (Enter)");
    Describe(cmdCancel, "Stop", "Stop the search here; the solutions found so far stay");

    setTabOrder(cmdOk, chbNonStop);
    setTabOrder(chbNonStop, cmdCancel);

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOkClick(cmdOk); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(cmdCancel); });
    connect(chbNonStop, &QCheckBox::stateChanged, this, [this] { chbNonStopClick(chbNonStop); });
}

TfrmHoera::~TfrmHoera() {
    if (frmHoera == this) frmHoera = nullptr;
}

void TfrmHoera::cmdOkClick(QObject*) { close(); }

void TfrmHoera::cmdCancelClick(QObject*) {
    StopRequested = true;
    close();
}

void TfrmHoera::chbNonStopClick(QObject*) {
    if (frmQuintaro) frmQuintaro->chbNonStop->setCheckState(chbNonStop->checkState());
}

void TfrmHoera::showEvent(QShowEvent* event) {
    // Every announcement starts on Next: a Stop clicked in an earlier search
    // must not leave Enter or Space ending this one.
    if (!event->spontaneous()) cmdOk->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
}

void TfrmHoera::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Some desktops give every window a minimize button, whatever it asks
    // for. Hidden away, the dialog would leave the program waiting for an
    // answer nobody can give: it comes straight back.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && isMinimized()) showNormal();
        });
}

void TfrmHoera::keyPressEvent(QKeyEvent* event) {
    // Neither button is the cancel button, so Esc answers nothing: the search
    // waits for Next or Stop.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
