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

// A board file is at most 29 lines of 29 squares; anything this size is
// something else, and is refused before it is read into memory whole.
constexpr qint64 MaxBoardFileBytes = 1 << 20;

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

bool ReadBoardFile(const QString& path, EditGrid& drawing, QString& reason) {
    const QFileInfo info(path);
    if (info.isDir()) {
        reason = "it is a folder";
        return false;
    }
    if (!info.exists()) {
        reason = "there is no such file";
        return false;
    }
    // Devices and pipes could block or never end.
    if (!info.isFile()) {
        reason = "it is not a regular file";
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    const QByteArray data = file.read(MaxBoardFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return false;
    }
    if (data.size() > MaxBoardFileBytes) {
        reason = "it is far too large for a board file";
        return false;
    }
    std::string error;
    if (!ParseBoardText(std::string_view(data.constData(), static_cast<size_t>(data.size())), drawing, error)) {
        reason = QString::fromStdString(error);
        return false;
    }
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
        if (!ReadBoardFile(path, drawing, reason)) {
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
    if (!ReadBoardFile(path, drawing, reason)) return -1;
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
