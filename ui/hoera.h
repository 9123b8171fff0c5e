// The solution dialog "Solution!": announces a solution and asks whether to
// go on, to stop, or to go on without asking.
#pragma once

#include <QDialog>

#include "platform.h"

class QCheckBox;
class QPushButton;

class TfrmHoera : public QDialog {
    Q_OBJECT
public:
    TfrmHoera();
    ~TfrmHoera() override;

    TLabel* lblOplNr;
    QCheckBox* chbNonStop;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    // "Next": close; the search goes on.
    void cmdOkClick(QObject* Sender);
    // "Stop": the search ends at its next step.
    void cmdCancelClick(QObject* Sender);
    // Mirrors the box into the main window's.
    void chbNonStopClick(QObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
};

extern TfrmHoera* frmHoera;
