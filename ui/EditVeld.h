// The board editor "Edit puzzle", shown modally from the main window. On OK it
// writes its board into the grid; the main window then shows the board anew.
#pragma once

#include <QDialog>

class QPushButton;

class TfrmEdit : public QDialog {
    Q_OBJECT
public:
    TfrmEdit();
    ~TfrmEdit() override;

    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void FormCreate(QObject* Sender);
    void cmdOKClick(QObject* Sender);
    void cmdCancelClick(QObject* Sender);
};

extern TfrmEdit* frmEdit;
