#pragma once

#include <string>

// The vendor's library, by file name only, so that dlopen searches the system's library paths and
// never the working directory.
inline constexpr const char* kDefaultDriverLibrary = "libftd2xx.so";
inline constexpr const char* kSimDriverLibrary = "libvantrel-boxsim.so";

// The library to load for a --driver value: empty gives the vendor's library; "sim" gives the simulated
// box beside the executable (executableDir) or else in the installed library directory; anything else
// is taken as the path of a library. Relative directories are never used for "sim".
[[nodiscard]] std::string ResolveDriverPath(const std::string& driverOption, const std::string& executableDir,
                                            const std::string& installedLibDir);
