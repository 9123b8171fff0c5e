// Start-up: the engine first, then the three windows in their fixed order,
// then the event loop until the main window closes.
#include <QApplication>

#include "EditVeld.h"
#include "endsignals.h"
#include "hoera.h"
#include "platform.h"
#include "puzzel.h"
#include "stukjes.h"

int main(int argc, char* argv[]) {
    // The piece table and the catalogue exist before any window is made.
    InitPieces();

    QApplication app(argc, argv);
    QApplication::setApplicationName("quintaro");
    QApplication::setApplicationVersion(QUINTARO_VERSION);
    // Ties the windows to the installed menu entry and icon where the desktop
    // goes by the desktop file's name (Wayland) rather than the window class.
    QApplication::setDesktopFileName("org.quintaro.Quintaro");

    CreateForm(frmQuintaro);
    CreateForm(frmHoera);
    CreateForm(frmEdit);

    // The session ending or the terminal closing asks the window to close,
    // and is never refused: the search stops, the file is closed complete.
    WatchEndSignals(&app, [](int signal) {
        if (frmQuintaro) frmQuintaro->EndOnSignal(signal);
    });

    frmQuintaro->show();
    int result = QApplication::exec();
    // Ended by a signal: say so in the exit status, as the shell would have.
    if (const int signal = ReceivedEndSignal()) result = 128 + signal;

    delete frmEdit;
    delete frmHoera;
    delete frmQuintaro;
    return result;
}
