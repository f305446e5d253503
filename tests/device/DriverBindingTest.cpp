#include "RecordingSink.h"
#include "device/CCaptureLink.h"
#include "device/CDriverBinding.h"
#include "device/DriverPath.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ::testing::ElementsAreArray;

int g_calls = 0;

extern "C" d2xx::Status CountingOpen(int, d2xx::Handle*) {
    ++g_calls;
    return d2xx::kOk;
}
extern "C" d2xx::Status CountingHandleCall(d2xx::Handle) {
    ++g_calls;
    return d2xx::kOk;
}

TEST(DriverBinding, MissingLibraryBindsNothing) {
    CDriverBinding binding;
    EXPECT_FALSE(binding.LoadDriver("/nonexistent/libftd2xx.so"));
    EXPECT_FALSE(binding.Loaded());
    EXPECT_FALSE(binding.LastError().empty());
    EXPECT_FALSE(binding.CanStart());
    EXPECT_FALSE(binding.LoadDriver(""));
}

TEST(DriverBinding, LibraryWithoutTheEntryPointsCannotStart) {
    CDriverBinding binding;
    ASSERT_TRUE(binding.LoadDriver("libm.so.6"));
    EXPECT_TRUE(binding.Loaded());
    EXPECT_FALSE(binding.CanStart());
    CCaptureLink link(binding);
    RecordingSink sink;
    EXPECT_FALSE(link.Start(CMonitorSetting{}, sink));
    EXPECT_FALSE(link.Running());
}

TEST(DriverBinding, LooksUpTheTenNamesInOrder) {
    std::vector<std::string> asked;
    CDriverBinding binding;
    binding.Bind([&](const char* name) {
        asked.emplace_back(name);
        return nullptr;
    });
    EXPECT_THAT(asked, ElementsAreArray({"FT_Open", "FT_Close", "FT_Write", "FT_Read", "FT_GetStatus",
                                         "FT_SetBaudRate", "FT_SetDataCharacteristics", "FT_SetFlowControl",
                                         "FT_ResetDevice", "FT_Purge"}));
}

TEST(DriverBinding, StartNeedsSevenEntryPointsAndCallsNoneWithoutThem) {
    const std::vector<std::string> needed{"FT_Open",      "FT_Close",       "FT_Write", "FT_Read",
                                          "FT_GetStatus", "FT_ResetDevice", "FT_Purge"};
    for (const std::string& missing : needed) {
        CDriverBinding binding;
        binding.Bind([&](const char* name) -> void* {
            if (missing == name) {
                return nullptr;
            }
            return std::string(name) == "FT_Open" ? reinterpret_cast<void*>(&CountingOpen)
                                                  : reinterpret_cast<void*>(&CountingHandleCall);
        });
        EXPECT_FALSE(binding.CanStart()) << missing;
        g_calls = 0;
        CCaptureLink link(binding, std::chrono::milliseconds(0));
        RecordingSink sink;
        EXPECT_FALSE(link.Start(CMonitorSetting{}, sink)) << missing;
        EXPECT_EQ(g_calls, 0) << missing;
    }
    CDriverBinding optionalMissing;
    optionalMissing.Bind([](const char* name) -> void* {
        const std::string n(name);
        return n == "FT_SetBaudRate" || n == "FT_SetDataCharacteristics" || n == "FT_SetFlowControl"
                   ? nullptr
                   : reinterpret_cast<void*>(&CountingHandleCall);
    });
    EXPECT_TRUE(optionalMissing.CanStart());
}

TEST(DriverPath, ResolvesTheDriverOption) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("vantrel-driverpath-" + std::to_string(getpid()));
    const auto exeDir = dir / "bin";
    const auto libDir = dir / "lib";
    std::filesystem::create_directories(exeDir);
    std::filesystem::create_directories(libDir);
    std::ofstream(libDir / kSimDriverLibrary).put('x');

    EXPECT_EQ(ResolveDriverPath("", exeDir, libDir), "libftd2xx.so");
    EXPECT_EQ(ResolveDriverPath("/opt/x/libftd2xx.so", exeDir, libDir), "/opt/x/libftd2xx.so");
    EXPECT_EQ(ResolveDriverPath("sim", exeDir, libDir), (libDir / kSimDriverLibrary).string());
    std::ofstream(exeDir / kSimDriverLibrary).put('x');
    EXPECT_EQ(ResolveDriverPath("sim", exeDir, libDir), (exeDir / kSimDriverLibrary).string());
    // Relative directories would depend on the working directory.
    EXPECT_EQ(ResolveDriverPath("sim", "bin", "."), kSimDriverLibrary);
    std::filesystem::remove_all(dir);
}

} // namespace
