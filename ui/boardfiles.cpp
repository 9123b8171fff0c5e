#include "boardfiles.h"

#include <unistd.h>

#include <cerrno>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <algorithm>
#include <string>

#include "boardfile.h"
#include "safefile.h"
#include "platform.h"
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

// The built-in boards come first in the catalogue; they have no squares of
// their own.
bool BuiltIn(int e) { return e >= 0 && e <= LastPuzzel && Puzzels[e].Squares.empty(); }

int BuiltInCount() {
    int count = 0;
    while (BuiltIn(count + 1)) ++count;
    return count;
}

// The board files of the user's folder, in the order the list shows them.
QStringList FolderBoardNames(const QDir& folder) {
    return folder.entryList({QString("*.") + BoardFileSuffix, "*.txt"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

// The name a board file is listed under: its own, unless a built-in board
// has that name, when it is marked as the user's.
QString ListName(const QString& path) {
    const QString name = BoardNameOfFile(path);
    for (int e = 0; e <= LastPuzzel && BuiltIn(e); ++e)
        if (QString::fromStdString(Puzzels[e].Name).compare(name, Qt::CaseInsensitive) == 0) return name + " (own)";
    return name;
}

// Moves catalogue entry `from` to place `to`, those between moving up or
// down by one; the files behind the entries follow them.
void MoveEntry(int from, int to) {
    if (from == to) return;
    if (from > to)
        std::rotate(Puzzels + to, Puzzels + from, Puzzels + from + 1);
    else
        std::rotate(Puzzels + from, Puzzels + from + 1, Puzzels + to + 1);
    QHash<int, QString> moved;
    for (auto it = EntryFiles.cbegin(); it != EntryFiles.cend(); ++it) {
        int e = it.key();
        if (e == from)
            e = to;
        else if (from > to && e >= to && e < from)
            ++e;
        else if (from < to && e > from && e <= to)
            --e;
        moved.insert(e, it.value());
    }
    EntryFiles = moved;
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
    // Opened without waiting and only as a regular file: a device or a pipe
    // could keep the window waiting for ever.
    std::string why;
    const int fd = OpenForReading(QFile::encodeName(path).toStdString(), why);
    if (fd < 0) {
        reason = why == ErrorText(ENOENT) ? QString("there is no such file") : QString::fromLocal8Bit(why.c_str());
        return false;
    }
    const BoardFileRead read = ReadBoardFrom(fd);
    ::close(fd);
    if (!read.Ok) {
        reason = QString::fromLocal8Bit(read.Reason.c_str());
        return false;
    }
    drawing = read.Drawing;
    return true;
}

bool WriteBoardFile(const QString& path, const EditGrid& drawing, int limit, QString& reason) {
    std::string why;
    if (WriteWholeFile(QFile::encodeName(path).toStdString(), BoardText(drawing, limit), why)) return true;
    reason = QString::fromLocal8Bit(why.c_str());
    return false;
}

QString OpenFailedText(const QString& path, const QString& reason) {
    return QString("Cannot open \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
}

QString SaveFailedText(const QString& path, const QString& reason) {
    return QString("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
}

QString BoardNameOfFile(const QString& path) { return QFileInfo(path).completeBaseName(); }

void AddUserBoards(int keepFree) {
    // The catalogue was built anew: no entry has a file behind it yet.
    EntryFiles.clear();
    const QDir folder(UserBoardFolder());
    if (!folder.exists()) return;
    const QStringList names = FolderBoardNames(folder);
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
        const int e = AddDrawnPuzzel(ListName(path).toStdString(), drawing, MaxBoardSide);
        if (e >= 0) EntryFiles.insert(e, QFileInfo(path).canonicalFilePath());
    }
}

int AddBoardFileEntry(const QString& path, QString& reason) {
    const int listed = EntryOfFile(QFileInfo(path).canonicalFilePath());
    if (listed >= 0) return listed;
    EditGrid drawing;
    if (!ReadBoardDrawing(path, drawing, reason)) return -1;
    const int e = AddDrawnPuzzel(ListName(path).toStdString(), drawing, MaxBoardSide);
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
    // Listed where a restart would list it: among the folder's boards in
    // their order, before a board named on the command line.
    const QDir folder(UserBoardFolder());
    const QStringList order = FolderBoardNames(folder);
    const int rank = order.indexOf(info.fileName());
    int at = BuiltInCount() + 1, lastOfFolder = -1;
    for (int e = at; e <= LastPuzzel; ++e) {
        const QFileInfo file(EntryFiles.value(e));
        if (!EntryFiles.contains(e) || !InUserFolder(file)) continue;
        lastOfFolder = e;
        if (order.indexOf(file.fileName()) < rank) at = e + 1;
    }
    const QString name = ListName(path);
    const int room = MaxPuzzels - 1 - BuiltInCount();
    QComboBox* list = frmQuintaro ? frmQuintaro->cmbPuzzels : nullptr;
    QString dropped;
    if (LastPuzzel >= MaxPuzzels - 1) {
        // The list is full. After a restart the folder's first boards in
        // their order are listed: this one, if it comes before the last
        // listed, which then goes, unless that is the board on show.
        if (lastOfFolder < 0 || at > lastOfFolder) {
            ShowMessage(QString("\"%1\" is saved, but not listed: the list of boards has room for %2 boards of your "
                                "own. The editor's Open... opens it.")
                            .arg(name)
                            .arg(room));
            return;
        }
        if (list && list->currentIndex() == lastOfFolder - 1) {
            ShowMessage(QString("\"%1\" is saved. The list of boards has room for %2 boards of your own: from the "
                                "next start it lists \"%1\" instead of \"%3\", the board on show now.")
                            .arg(name)
                            .arg(room)
                            .arg(QString::fromStdString(Puzzels[lastOfFolder].Name)));
            return;
        }
        dropped = QString::fromStdString(Puzzels[lastOfFolder].Name);
        MoveEntry(lastOfFolder, LastPuzzel);
        EntryFiles.remove(LastPuzzel);
        Puzzels[LastPuzzel] = TPuzzelDef{};
        --LastPuzzel;
        if (list) list->removeItem(lastOfFolder - 1);
    }
    const int e = AddDrawnPuzzel(name.toStdString(), drawing, limit);
    if (e < 0) return;
    EntryFiles.insert(e, canonical);
    MoveEntry(e, at);
    if (list) list->insertItem(at - 1, name);
    if (!dropped.isEmpty())
        ShowMessage(QString("\"%1\" is saved and listed; the list of boards has room for %2 boards of your own, so "
                            "\"%3\" is no longer listed.")
                        .arg(name)
                        .arg(room)
                        .arg(dropped));
}
