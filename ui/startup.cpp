#include "startup.h"

#include <QComboBox>
#include <QTimer>

#include "EditVeld.h"
#include "boardfiles.h"
#include "hoera.h"
#include "platform.h"
#include "play.h"
#include "puzzel.h"
#include "stukjes.h"

void OpenWindows(const QString& file, bool play) {
    // The user's boards fill the catalogue's room, keeping a place for the
    // file named on the command line.
    AddUserBoards(file.isEmpty() ? 0 : 1);
    int fileEntry = -1;
    QString reason;
    if (!file.isEmpty()) fileEntry = AddBoardFileEntry(file, reason);

    CreateForm(frmQuintaro);
    CreateForm(frmHoera);
    CreateForm(frmEdit);

    // Picked as if from the list: caption, title, symmetry class and the
    // solutions file's name all follow the entry.
    if (fileEntry > 0) {
        frmQuintaro->cmbPuzzels->setCurrentIndex(fileEntry - 1);
        frmQuintaro->cmbPuzzelsChange(frmQuintaro->cmbPuzzels);
    }
    frmQuintaro->show();
    if (play) OpenPlayWindow(frmQuintaro->cmbPuzzels->currentText());
    if (fileEntry < 0 && !file.isEmpty()) {
        const QString text = OpenFailedText(file, reason);
        QTimer::singleShot(0, frmQuintaro, [text] { ShowError(text); });
    }
}

void DeleteWindows() {
    delete PlayWindow;
    delete frmEdit;
    delete frmHoera;
    delete frmQuintaro;
}
