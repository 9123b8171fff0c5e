// Board files on disk for the windows: reading and writing them with errors a
// user can act on, the user's own board folder, and the list entries made
// from board files (the folder's boards and a file named at start-up).
#pragma once

#include <QString>

#include "stukjes.h"

// The extension the editor saves with and the desktop knows board files by.
inline constexpr const char* BoardFileSuffix = "quintaro";

// The folder where the user keeps boards: the program's data folder, then
// "boards". Not created here.
QString UserBoardFolder();
// Creates the folder if needed; false if it cannot be made.
bool MakeUserBoardFolder();

// Reads a board file into `drawing` (at most 29 x 29, as the board-file
// format allows) through the engine's reader. On failure false, with `reason`
// saying why in a few words: a folder, not a regular file, unreadable, or the
// reader's objection. Unlike the engine's ReadBoardFile, the reason leaves the
// file's name to the message around it.
bool ReadBoardDrawing(const QString& path, EditGrid& drawing, QString& reason);
// Writes the drawing, cropped as the editor's OK crops it, so that a failure
// leaves any earlier file of that name whole. False with `reason` on failure.
bool WriteBoardFile(const QString& path, const EditGrid& drawing, int limit, QString& reason);

// The message shown for a file that could not be opened or saved.
QString OpenFailedText(const QString& path, const QString& reason);
QString SaveFailedText(const QString& path, const QString& reason);

// The name a board file's entry gets: its file name without the extension.
QString BoardNameOfFile(const QString& path);

// Adds the board files of the user's folder (".quintaro" and ".txt", by name)
// to the catalogue after the built-in entries, as long as it has room, less
// `keepFree` entries. Files that are not boards are left out.
void AddUserBoards(int keepFree = 0);

// The entry for a board file named at start-up: the folder's own entry when
// the file is one of those listed, else a new entry. -1 with `reason` set
// when the file is not a board or the catalogue is full.
int AddBoardFileEntry(const QString& path, QString& reason);

// After the editor saved a board: when the file lies in the user's folder,
// its entry is brought up to date, or added to the catalogue and to the main
// window's list while there is room.
void BoardFileSaved(const QString& path, const EditGrid& drawing, int limit);
