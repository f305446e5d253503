#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// A field of /proc/self/status (or of `file`, e.g. /proc/meminfo) in KiB ("VmRSS:", "VmHWM:"); -1 when
// it is missing.
inline long StatusKiB(const char* field, const char* file = "/proc/self/status") {
    std::ifstream status(file);
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) {
            return std::strtol(line.c_str() + std::string(field).size(), nullptr, 10);
        }
    }
    return -1;
}

// Sets the peak resident size (VmHWM) back to the present one.
inline void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
