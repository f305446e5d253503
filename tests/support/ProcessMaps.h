#pragma once

#include <fstream>
#include <string>

// How many mappings of this process the file named `name` has, as the system lists them (a file no
// longer in place is named with " (deleted)" added).
inline int MappingsOf(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    int count = 0;
    for (std::string line; std::getline(maps, line);) {
        const auto at = line.find('/');
        count += at != std::string::npos && line.compare(at, std::string::npos, name) == 0 ? 1 : 0;
    }
    return count;
}

// Whether this process maps the file named `name`.
inline bool Mapped(const std::string& name) {
    return MappingsOf(name) > 0;
}
