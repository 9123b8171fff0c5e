// The build without Qt: no pictures.
#include "picture.h"

namespace {
const char* const NoPictures = "--picture: this quintaro-solve was built without Qt and draws no pictures";
}

// Refuses every path, whatever its extension, with the reason in `error`.
bool CheckSheetPath(const std::string&, std::string& error) {
    error = NoPictures;
    return false;
}

// Gives Failed, not Stopped, so that `error` is set; nothing is written.
SheetOutcome WriteSheet(const std::string&, const SolutionList&, int, const std::string&, const SheetProgress&,
                        std::string& error) {
    error = NoPictures;
    return SheetOutcome::Failed;
}
