#pragma once

#include <fstream>
#include <string>

// Whether this process maps the file named `name` (a file no longer in place is named with " (deleted)"
// added).
inline bool Mapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto at = line.find('/');
        if (at != std::string::npos && line.compare(at, std::string::npos, name) == 0) {
            return true;
        }
    }
    return false;
}
