#include "device/DriverPath.h"

#include "device/ProviderTable.h"

#include <filesystem>
#include <system_error>

namespace {

[[nodiscard]] bool IsLibraryIn(const std::string& dir, const char* name, std::string& path) {
    if (dir.empty() || !std::filesystem::path(dir).is_absolute()) {
        return false;
    }
    path = (std::filesystem::path(dir) / name).string();
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

[[nodiscard]] std::string OurLibrary(const char* name, const std::string& executableDir,
                                     const std::string& installedLibDir) {
    std::string path;
    if (IsLibraryIn(executableDir, name, path) || IsLibraryIn(installedLibDir, name, path)) {
        return path;
    }
    // Not installed anywhere we trust: the system's library paths are the last place to look.
    return name;
}

} // namespace

const char* ProviderLibrary(std::string_view name) {
    const ProviderInfo* provider = FindProvider(name);
    return provider == nullptr ? nullptr : provider->library;
}

std::string ResolveDriverPath(const std::string& driverOption, const std::string& executableDir,
                              const std::string& installedLibDir) {
    if (driverOption.empty()) {
        return kDefaultDriverLibrary;
    }
    if (const char* ours = ProviderLibrary(driverOption)) {
        return OurLibrary(ours, executableDir, installedLibDir);
    }
    std::error_code error;
    if (std::filesystem::is_regular_file(driverOption, error)) {
        return std::filesystem::absolute(driverOption, error).string();
    }
    return driverOption;
}

std::vector<std::string> DriverCandidates(const std::string& driverOption, const std::string& executableDir,
                                          const std::string& installedLibDir) {
    if (driverOption.empty()) {
        return {kDefaultDriverLibrary,
                OurLibrary(ProviderLibrary(kFallbackProvider), executableDir, installedLibDir)};
    }
    return {ResolveDriverPath(driverOption, executableDir, installedLibDir)};
}
