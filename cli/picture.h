// quintaro-solve's pictures: the sheet of the solutions found, written after
// the search. The search itself knows nothing of pictures; a build without Qt
// has none and says so.
#pragma once

#include <string>

class SolutionList;

// Checks, before the search, that a sheet can be written to `path`: its
// extension names a format this build draws and the file can be created.
// Leaves an existing file as it is. On failure `error` says why, in one line.
bool CheckSheetPath(const std::string& path, std::string& error);

// Writes the sheet of every solution in the list, `columns` pictures wide (0:
// the default), in the format of the extension.
bool WriteSheet(const std::string& path, const SolutionList& solutions, int columns, std::string& error);
