// quintaro-solve's pictures: the sheet of the solutions found, written after
// the search. The search itself knows nothing of pictures; a build without Qt
// has none and says so.
//
// Drawing needs Qt, and loading Qt's libraries takes about 20 ms, longer than
// the whole search of most boards. So the drawing lives in a module of its
// own, quintaro-solve-picture.so (picture_qt.cpp), which the solver loads only
// when a picture is asked for (picture_module.cpp).
#pragma once

#include <string>

class SolutionList;

#include <functional>

// Checks, before the search, that a sheet can be written to `path`: its
// extension names a format this build draws, and the file it names (or the
// one a symbolic link points to) could be replaced or written in place.
// Writes nothing. On failure `error` says why, in one line.
bool CheckSheetPath(const std::string& path, std::string& error);

// Called after each picture with the number drawn and the total; returning
// false stops the drawing.
using SheetProgress = std::function<bool(int drawn, int total)>;

enum class SheetOutcome { Written, Failed, Stopped };

// Writes the sheet of every solution in the list, `columns` pictures wide (0:
// the default), in the format of the extension. Failed or stopped, the file
// that was there is left as it was; on failure `error` says why in one line.
// `title`, the board's name, heads every page of a PDF.
SheetOutcome WriteSheet(const std::string& path, const SolutionList& solutions, int columns, const std::string& title,
                        const SheetProgress& progress, std::string& error);

// What the drawing module gives the solver: the two functions above. Solver
// and module are built together, so they agree on these types.
struct SheetFunctions {
    bool (*CheckSheetPath)(const std::string& path, std::string& error);
    SheetOutcome (*WriteSheet)(const std::string& path, const SolutionList& solutions, int columns,
                               const std::string& title, const SheetProgress& progress, std::string& error);
};

// The module's one exported symbol, looked up by this name.
#define QUINTARO_SHEET_ENTRY "QuintaroSheetFunctions"
extern "C" const SheetFunctions* QuintaroSheetFunctions();
