// Start-up: the engine first, then the three windows in their fixed order,
// then the event loop until the main window closes. A board file named on the
// command line becomes a list entry of its own, shown at start.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "endsignals.h"
#include "puzzel.h"
#include "startup.h"
#include "stukjes.h"

namespace {

constexpr const char* Version = QUINTARO_VERSION;
constexpr int ExitBadArguments = 2;

const char* Usage =
    "usage: quintaro [FILE]\n"
    "\n"
    "Finds every tiling of a board by the twelve pentominoes.\n"
    "FILE is a board file to show at start (as saved by the board editor:\n"
    "one line per row, '.' a square, 'X' or a blank no square); it joins the\n"
    "list of boards under its file name without the extension.\n"
    "\n"
    "options:\n"
    "  --play      open the window \"Solve it yourself\" on the board as well\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "\n"
    "Boards saved in the user's board folder are listed after the built-in ones.\n";

// --help and --version are answered before Qt starts, so they need no display.
// -1: go on and start the program.
int AnswerWithoutDisplay(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quintaro %s\n", Version);
            return 0;
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (const int answered = AnswerWithoutDisplay(argc, argv); answered >= 0) return answered;

    // The piece table and the catalogue exist before any window is made.
    InitPieces();

    QApplication app(argc, argv);
    QApplication::setApplicationName("quintaro");
    QApplication::setApplicationVersion(QUINTARO_VERSION);
    // Ties the windows to the installed menu entry and icon where the desktop
    // goes by the desktop file's name (Wayland) rather than the window class.
    QApplication::setDesktopFileName("org.quintaro.Quintaro");

    // Qt has taken its own options out of the arguments by now.
    QStringList files;
    bool play = false;
    bool options = true;
    for (const QString& arg : QApplication::arguments().mid(1)) {
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--play") {
            play = true;
        } else if (options && arg.startsWith('-') && arg != "-") {
            std::fprintf(stderr, "quintaro: unknown option '%s' (quintaro --help shows the usage)\n", qPrintable(arg));
            return ExitBadArguments;
        } else {
            files << arg;
        }
    }
    if (files.size() > 1) {
        std::fprintf(stderr, "quintaro: one board file at a time (quintaro --help shows the usage)\n");
        return ExitBadArguments;
    }

    OpenWindows(files.value(0), play);

    // The session ending or the terminal closing asks the window to close,
    // and is never refused: the search stops, the file is closed complete.
    WatchEndSignals(&app, [](int signal) {
        if (frmQuintaro) frmQuintaro->EndOnSignal(signal);
    });

    int result = QApplication::exec();
    // Ended by a signal: say so in the exit status, as the shell would have.
    if (const int signal = ReceivedEndSignal()) result = 128 + signal;
    DeleteWindows();
    return result;
}
