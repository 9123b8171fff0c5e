#include "boardfiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <string>

#include "boardfile.h"
#include "puzzel.h"

namespace {

// The file behind each catalogue entry made from a board file, by canonical
// path, so that a file is listed once however it is named.
QHash<int, QString> EntryFiles;

int EntryOfFile(const QString& canonical) {
    if (canonical.isEmpty()) return -1;
    for (auto it = EntryFiles.cbegin(); it != EntryFiles.cend(); ++it)
        // The catalogue may have been built anew since (the tests do).
        if (it.value() == canonical && it.key() <= LastPuzzel && !Puzzels[it.key()].Squares.empty()) return it.key();
    return -1;
}

bool InUserFolder(const QFileInfo& file) {
    const QString folder = QDir(UserBoardFolder()).canonicalPath();
    if (folder.isEmpty() || QDir(file.absolutePath()).canonicalPath() != folder) return false;
    const QString suffix = file.suffix().toLower();
    return suffix == BoardFileSuffix || suffix == "txt";
}

}  // namespace

QString UserBoardFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/boards"; }

bool MakeUserBoardFolder() { return QDir().mkpath(UserBoardFolder()); }

bool ReadBoardDrawing(const QString& path, EditGrid& drawing, QString& reason) {
    const QFileInfo info(path);
    if (info.isDir()) {
        reason = "it is a folder";
        return false;
    }
    if (!info.exists()) {
        reason = "there is no such file";
        return false;
    }
    // A device or a pipe could keep the window waiting for ever.
    if (!info.isFile()) {
        reason = "it is not a regular file";
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    // In small steps, as the command-line solver reads: the reader gives up at
    // the first thing that is no drawing, however large the file.
    BoardTextReader reader;
    char buffer[4096];
    for (;;) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0) {
            reason = file.errorString();
            return false;
        }
        if (got == 0 || !reader.Feed(buffer, static_cast<size_t>(got))) break;
    }
    if (reader.Error().empty()) reader.Finish();
    if (!reader.Error().empty()) {
        reason = QString::fromStdString(reader.Error());
        return false;
    }
    drawing = reader.Drawing();
    return true;
}

bool WriteBoardFile(const QString& path, const EditGrid& drawing, int limit, QString& reason) {
    if (QFileInfo(path).isDir()) {
        reason = "it is a folder";
        return false;
    }
    const std::string text = BoardText(drawing, limit);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

QString OpenFailedText(const QString& path, const QString& reason) {
    return QString("Cannot open \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
}

QString SaveFailedText(const QString& path, const QString& reason) {
    return QString("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
}

QString BoardNameOfFile(const QString& path) { return QFileInfo(path).completeBaseName(); }

void AddUserBoards(int keepFree) {
    const QDir folder(UserBoardFolder());
    if (!folder.exists()) return;
    const QStringList names =
        folder.entryList({QString("*.") + BoardFileSuffix, "*.txt"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (LastPuzzel >= MaxPuzzels - 1 - keepFree) break;
        const QString path = folder.filePath(name);
        EditGrid drawing;
        QString reason;
        // Not one the editor saved; it stays out of the list, where it
        // would only fail later.
        if (!ReadBoardDrawing(path, drawing, reason)) {
            qWarning("%s", qPrintable(OpenFailedText(path, reason)));
            continue;
        }
        const int e = AddDrawnPuzzel(BoardNameOfFile(path).toStdString(), drawing, MaxBoardSide);
        if (e >= 0) EntryFiles.insert(e, QFileInfo(path).canonicalFilePath());
    }
}

int AddBoardFileEntry(const QString& path, QString& reason) {
    const int listed = EntryOfFile(QFileInfo(path).canonicalFilePath());
    if (listed >= 0) return listed;
    EditGrid drawing;
    if (!ReadBoardDrawing(path, drawing, reason)) return -1;
    const int e = AddDrawnPuzzel(BoardNameOfFile(path).toStdString(), drawing, MaxBoardSide);
    if (e < 0) {
        reason = QString("the list of boards is full (%1 boards)").arg(MaxPuzzels - 1);
        return -1;
    }
    EntryFiles.insert(e, QFileInfo(path).canonicalFilePath());
    return e;
}

void BoardFileSaved(const QString& path, const EditGrid& drawing, int limit) {
    const QFileInfo info(path);
    if (!InUserFolder(info)) return;
    const QString canonical = info.canonicalFilePath();
    const int listed = EntryOfFile(canonical);
    if (listed >= 0) {
        SetDrawnPuzzel(listed, drawing, limit);
        return;
    }
    const QString name = BoardNameOfFile(path);
    const int e = AddDrawnPuzzel(name.toStdString(), drawing, limit);
    if (e < 0) return;
    EntryFiles.insert(e, canonical);
    if (frmQuintaro) frmQuintaro->cmbPuzzels->addItem(name);
}
