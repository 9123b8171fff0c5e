// Running the real quintaro-solve from a test: a scratch folder, a shell
// command with its output and errors caught, and small file helpers. Shared by
// the solver's command-line tests and its picture tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "../file_checks.h"

namespace solve_runner {

struct Outcome {
    int status;
    std::string out, err;
};

// One scratch folder per test process.
inline std::string Dir() {
    static const std::string dir = [] {
        std::string d = ::testing::TempDir() + "/quintaro_cli_" + std::to_string(getpid());
        mkdir(d.c_str(), 0700);
        return d;
    }();
    return dir;
}

using file_checks::Read;

inline bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

inline void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs a shell command line, its output and errors caught in files.
inline Outcome Shell(const std::string& command) {
    const std::string out = Dir() + "/stdout", err = Dir() + "/stderr";
    const std::string cmd = "(" + command + ") >" + out + " 2>" + err;
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(out), Read(err)};
}

// The solver with these arguments (already quoted for the shell), no input.
inline Outcome Solve(const std::string& args) {
    return Shell(std::string("'") + QUINTARO_SOLVE + "' " + args + " </dev/null");
}

}  // namespace solve_runner
