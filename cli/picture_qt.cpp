// quintaro-solve's drawing module: the sheet drawn with Qt, loaded by the
// solver only when a picture is asked for (see picture.h).
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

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
    const bool existed = QFileInfo::exists(name);
    QFile file(name);
    // Append leaves an existing file as it is; a file made only for the test
    // goes again.
    if (QFileInfo(name).isDir() || !file.open(QIODevice::Append)) {
        error = "cannot write '" + path +
                "': " + (QFileInfo(name).isDir() ? std::string("it is a folder") : file.errorString().toStdString());
        return false;
    }
    file.close();
    if (!existed) file.remove();
    return true;
}

bool Write(const std::string& path, const SolutionList& solutions, int columns, std::string& error) {
    StartPainting();
    QString reason;
    if (SaveSheet(QFile::decodeName(path.c_str()), solutions, columns, reason)) return true;
    error = "cannot write '" + path + "': " + reason.toStdString();
    return false;
}

}  // namespace

extern "C" [[gnu::visibility("default")]] const SheetFunctions* QuintaroSheetFunctions() {
    static const SheetFunctions functions{CheckPath, Write};
    return &functions;
}
