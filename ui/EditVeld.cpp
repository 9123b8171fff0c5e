#include "EditVeld.h"

#include <QPushButton>

TfrmEdit* frmEdit = nullptr;

TfrmEdit::TfrmEdit() : QDialog(nullptr) {
    setWindowTitle("Edit puzzle");
    setModal(true);
    resize(653, 486);
    move(216, 123);
    cmdOK = new QPushButton("OK", this);
    cmdOK->setGeometry(552, 8, 81, 33);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setGeometry(552, 56, 81, 33);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(cmdOK); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(cmdCancel); });
}

TfrmEdit::~TfrmEdit() {
    if (frmEdit == this) frmEdit = nullptr;
}

void TfrmEdit::FormCreate(QObject*) {}

void TfrmEdit::cmdOKClick(QObject*) { accept(); }

void TfrmEdit::cmdCancelClick(QObject*) { reject(); }
