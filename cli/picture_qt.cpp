// quintaro-solve's drawing module: the sheet drawn with Qt, loaded by the
// solver only when a picture is asked for (see picture.h).
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "outputfile.h"
#include "picture.h"
#include "solutionpicture.h"

namespace {

// Text on the pictures needs the fonts, and Qt finds fonts through a GUI
// application. The offscreen platform opens no window and needs no display.
// The application lives until the program ends and is never destroyed: at
// exit, Qt's own clean-up may already have run.
void StartPainting() {
    if (QCoreApplication::instance()) return;
    // Qt's notes on the platform (no runtime folder, no session) are no
    // business of the solver's output; its errors are reported in its words.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "quintaro-solve";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

bool CheckPath(const std::string& path, std::string& error) {
    const QString name = QFile::decodeName(path.c_str());
    if (PictureFormatOf(name) == PictureFormat::Unknown) {
        error = "--picture '" + path + "': the name must end in .svg, .png or .pdf";
        return false;
    }
    QString reason;
    if (OutputFile::Probe(name, reason)) return true;
    error = "cannot write '" + path + "': " + reason.toStdString();
    return false;
}

SheetOutcome Write(const std::string& path, const SolutionList& solutions, int columns, const std::string& title,
                   const SheetProgress& progress, std::string& error) {
    StartPainting();
    QString reason;
    switch (DrawSheetFile(QFile::decodeName(path.c_str()), solutions, columns, progress, reason,
                          QString::fromLocal8Bit(title.c_str()))) {
        case SheetResult::Written:
            return SheetOutcome::Written;
        case SheetResult::Stopped:
            return SheetOutcome::Stopped;
        default:
            error = "cannot write '" + path + "': " + reason.toStdString();
            return SheetOutcome::Failed;
    }
}

}  // namespace

extern "C" [[gnu::visibility("default")]] const SheetFunctions* QuintaroSheetFunctions() {
    static const SheetFunctions functions{CheckPath, Write};
    return &functions;
}
