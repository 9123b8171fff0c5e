// The solver's side of the drawing module (see picture.h): loaded the first
// time a picture is asked for, and kept to the end of the program, as Qt
// expects of its libraries.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "picture.h"

namespace {

// The folder of the running program, from the system's own link to it; empty
// where there is none. Never the working folder instead: a module found there
// could be anyone's.
std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    const std::string program(path, static_cast<size_t>(n));
    return program.substr(0, program.rfind('/'));
}

// The module's functions, or null with the reason in `error`. The module is
// looked for only relative to the program itself: beside it, where the
// build puts it, then in the program's own folder of the library tree, where
// it is installed. A failure is remembered, and given again for the second
// call.
const SheetFunctions* Module(std::string& error) {
    static const SheetFunctions* functions = nullptr;
    static std::string failure;
    if (functions != nullptr || !failure.empty()) {
        error = failure;
        return functions;
    }
    const std::string folder = ProgramFolder();
    if (folder.empty()) {
        failure = "--picture: cannot load the drawing module: the program's own folder is not known";
        error = failure;
        return nullptr;
    }
    std::string path = folder + "/" QUINTARO_PICTURE_MODULE;
    if (access(path.c_str(), F_OK) != 0) path = folder + "/" QUINTARO_PICTURE_MODULE_DIR "/" QUINTARO_PICTURE_MODULE;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module != nullptr ? dlsym(module, QUINTARO_SHEET_ENTRY) : nullptr;
    if (entry == nullptr) {
        const char* reason = dlerror();
        failure = std::string("--picture: cannot load the drawing module: ") + (reason != nullptr ? reason : path);
        error = failure;
        return nullptr;
    }
    functions = reinterpret_cast<const SheetFunctions* (*)()>(entry)();
    return functions;
}

}  // namespace

bool CheckSheetPath(const std::string& path, std::string& error) {
    const SheetFunctions* f = Module(error);
    return f != nullptr && f->CheckSheetPath(path, error);
}

SheetOutcome WriteSheet(const std::string& path, const SolutionList& solutions, int columns, const std::string& title,
                        const SheetProgress& progress, std::string& error) {
    const SheetFunctions* f = Module(error);
    return f != nullptr ? f->WriteSheet(path, solutions, columns, title, progress, error) : SheetOutcome::Failed;
}
