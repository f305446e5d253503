#include "device/DriverPath.h"

#include <filesystem>
#include <system_error>

namespace {

[[nodiscard]] bool IsLibraryIn(const std::string& dir, std::string& path) {
    if (dir.empty() || !std::filesystem::path(dir).is_absolute()) {
        return false;
    }
    path = (std::filesystem::path(dir) / kSimDriverLibrary).string();
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

std::string ResolveDriverPath(const std::string& driverOption, const std::string& executableDir,
                              const std::string& installedLibDir) {
    if (driverOption.empty()) {
        return kDefaultDriverLibrary;
    }
    if (driverOption != "sim") {
        return driverOption;
    }
    std::string path;
    if (IsLibraryIn(executableDir, path) || IsLibraryIn(installedLibDir, path)) {
        return path;
    }
    // Not installed anywhere we trust: the system's library paths are the last place to look.
    return kSimDriverLibrary;
}
