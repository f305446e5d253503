#pragma once

#include <cstdio>
#include <filesystem>
#include <stdlib.h>
#include <string>

// A fresh directory beside the benchmark program, named `prefix` and six random letters, for files that
// must lie on a disk (/tmp may be a memory file system); empty, with the reason on stderr, when none.
inline std::string MakeBenchDirectory(const std::string& prefix) {
    std::string directory =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(directory.data()) == nullptr) {
        std::perror("mkdtemp");
        return {};
    }
    return directory;
}
