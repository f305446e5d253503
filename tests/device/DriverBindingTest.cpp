#include "RecordingSink.h"
#include "device/CCaptureLink.h"
#include "device/CDriverBinding.h"
#include "device/DriverPath.h"

#include <cstdio>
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

TEST(DriverBinding, LooksUpTheTenNamesInOrderThenOurOwn) {
    std::vector<std::string> asked;
    CDriverBinding binding;
    binding.Bind([&](const char* name) {
        asked.emplace_back(name);
        return nullptr;
    });
    EXPECT_THAT(asked, ElementsAreArray({"FT_Open", "FT_Close", "FT_Write", "FT_Read", "FT_GetStatus",
                                         "FT_SetBaudRate", "FT_SetDataCharacteristics", "FT_SetFlowControl",
                                         "FT_ResetDevice", "FT_Purge", "VantrelLastError", "VantrelConfigure",
                                         "VantrelDescribe", "VantrelNotice", "VantrelEnd",
                                         "FT_CreateDeviceInfoList", "FT_GetDeviceInfoList", "FT_OpenEx"}));
}

TEST(DriverBinding, LoadFirstTakesTheFirstLibraryThatLoadsAndNamesEveryOneThatDidNot) {
    CDriverBinding binding;
    ASSERT_TRUE(binding.LoadFirst({"/nonexistent/a.so", "libm.so.6"}));
    EXPECT_EQ(binding.Path(), "libm.so.6");

    EXPECT_FALSE(binding.LoadFirst({"/nonexistent/a.so", "/nonexistent/b.so"}));
    EXPECT_FALSE(binding.Loaded());
    EXPECT_TRUE(binding.Path().empty());
    // One line for each library, in the order tried.
    const std::string& error = binding.LastError();
    const std::size_t newline = error.find('\n');
    ASSERT_NE(newline, std::string::npos) << error;
    EXPECT_EQ(error.find('\n', newline + 1), std::string::npos) << error;
    EXPECT_NE(error.substr(0, newline).find("/nonexistent/a.so"), std::string::npos) << error;
    EXPECT_NE(error.substr(newline + 1).find("/nonexistent/b.so"), std::string::npos) << error;
}

// A provider of ours, as its optional entry points would answer.
provider::Cause g_cause = provider::Cause::None;
int g_configureResult = 0;
std::string g_configured;

extern "C" int FakeLastError(char* text, unsigned size) {
    std::snprintf(text, size, "%s", "libusb: LIBUSB_ERROR_ACCESS");
    return static_cast<int>(g_cause);
}
extern "C" int FakeConfigure(const char* settings) {
    g_configured = settings;
    return g_configureResult;
}
extern "C" void FakeDescribe(char* text, unsigned size) {
    std::snprintf(text, size, "%s", "relay /dev/pts/7");
}

TEST(DriverBinding, OurProvidersTellTheCauseTakeSettingsAndDescribeThemselves) {
    CDriverBinding ours;
    ours.Bind([](const char* name) -> void* {
        const std::string n(name);
        if (n == "VantrelLastError") {
            return reinterpret_cast<void*>(&FakeLastError);
        }
        if (n == "VantrelConfigure") {
            return reinterpret_cast<void*>(&FakeConfigure);
        }
        return n == "VantrelDescribe" ? reinterpret_cast<void*>(&FakeDescribe) : nullptr;
    });
    g_cause = provider::Cause::Permission;
    EXPECT_EQ(ours.LastProviderError().cause, provider::Cause::Permission);
    EXPECT_EQ(ours.LastProviderError().text, "libusb: LIBUSB_ERROR_ACCESS");
    // A code this program does not know is still a failure.
    g_cause = static_cast<provider::Cause>(99);
    EXPECT_EQ(ours.LastProviderError().cause, provider::Cause::Other);
    EXPECT_EQ(ours.Describe(), "relay /dev/pts/7");

    g_configureResult = 0;
    EXPECT_EQ(ours.Configure("port=/dev/ttyS0").cause, provider::Cause::None);
    EXPECT_EQ(g_configured, "port=/dev/ttyS0");
    g_configureResult = static_cast<int>(provider::Cause::PortNotFound);
    g_cause = provider::Cause::PortNotFound;
    EXPECT_EQ(ours.Configure("port=/dev/nope").cause, provider::Cause::PortNotFound);
    // A refusal without a cause is still a refusal.
    g_cause = provider::Cause::None;
    EXPECT_EQ(ours.Configure("x=1").cause, provider::Cause::Settings);

    // The vendor's library has none of these.
    CDriverBinding vendor;
    vendor.Bind([](const char*) -> void* { return nullptr; });
    EXPECT_EQ(vendor.LastProviderError().cause, provider::Cause::None);
    EXPECT_TRUE(vendor.Describe().empty());
    EXPECT_EQ(vendor.Configure("").cause, provider::Cause::None);
    EXPECT_EQ(vendor.Configure("port=/dev/ttyS0").cause, provider::Cause::Settings);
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
        EXPECT_THAT(binding.MissingEntries(), ElementsAreArray({missing}));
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

} // namespace
