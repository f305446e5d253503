#pragma once

#include <cstdlib>
#include <string>

// A file the build put beside the program (a provider library): in $VANTREL_BIN_DIR when set, else in
// the build's own bin directory.
[[nodiscard]] inline std::string InBinDir(const std::string& name) {
    const char* binDir = std::getenv("VANTREL_BIN_DIR");
    return std::string(binDir != nullptr ? binDir : VANTREL_BIN_DIR) + "/" + name;
}
