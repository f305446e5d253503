#pragma once

#include <string>
#include <string_view>
#include <vector>

// The vendor's library, by file name only, so that dlopen searches the system's library paths and
// never the working directory.
inline constexpr const char* kDefaultDriverLibrary = "libftd2xx.so";
// Our provider tried after the vendor's library when no --driver is given.
inline constexpr const char* kFallbackProvider = "ftdi";

// The file name of our own library for a --driver name (a row of ProviderTable.h); null for any other
// value.
[[nodiscard]] const char* ProviderLibrary(std::string_view name);

// The library to load for a --driver value: empty gives the vendor's library; a provider name gives our
// library beside the executable (executableDir) or else in the installed library directory; anything
// else is the path of a library (made absolute when it names an existing file, since dlopen would look
// for a bare file name in the system's paths only). Relative directories are never searched.
[[nodiscard]] std::string ResolveDriverPath(const std::string& driverOption, const std::string& executableDir,
                                            const std::string& installedLibDir);

// The libraries to try in order: without a --driver value the vendor's library, then our libftdi
// provider; otherwise the one library of ResolveDriverPath.
[[nodiscard]] std::vector<std::string> DriverCandidates(const std::string& driverOption,
                                                        const std::string& executableDir,
                                                        const std::string& installedLibDir);
