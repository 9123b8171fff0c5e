// What a writer left behind, for the tests of every writer: the kind of file
// a name stands for now, and the temporary files beside a target.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace file_checks {

// A file's bytes; empty where there is none.
inline std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The kind of file (S_IFREG, S_IFLNK, ...) `path` is, without following a
// link; 0 where there is none.
inline mode_t Mode(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// The temporary files ("*.part") in `folder`.
inline std::vector<std::string> Leftovers(const std::string& folder) {
    std::vector<std::string> found;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0) found.push_back(name);
        }
        closedir(d);
    }
    return found;
}

}  // namespace file_checks
