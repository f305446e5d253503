// The libftdi provider loaded as the program loads it.
#include "../device/RecordingSink.h"
#include "device/CCaptureLink.h"
#include "device/CDriverBinding.h"
#include "device/DriverPath.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// True when an FTDI chip is attached: the test must then not take it from its driver.
bool FtdiChipAttached() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/bus/usb/devices", error)) {
        std::ifstream vendor(entry.path() / "idVendor");
        std::string id;
        if (vendor >> id && id == "0403") {
            return true;
        }
    }
    return false;
}

TEST(FtdiLibrary, ExportsTheEntryPointsAndSaysWhyThereIsNoBox) {
    if (FtdiChipAttached()) {
        GTEST_SKIP() << "an FTDI chip is attached; it is left alone";
    }
    const char* binDir = std::getenv("VANTREL_BIN_DIR");
    CDriverBinding binding;
    ASSERT_TRUE(binding.LoadDriver(std::string(binDir != nullptr ? binDir : VANTREL_BIN_DIR) + "/" +
                                   ProviderLibrary("ftdi")))
        << binding.LastError();
    for (std::size_t i = 0; i < CDriverBinding::kEntryCount; ++i) {
        EXPECT_TRUE(binding.Has(static_cast<CDriverBinding::Entry>(i))) << CDriverBinding::kEntryNames[i];
    }
    EXPECT_EQ(binding.Describe().rfind("libftdi ", 0), 0U) << binding.Describe();

    CCaptureLink link(binding, std::chrono::milliseconds(0));
    RecordingSink sink;
    EXPECT_FALSE(link.Start(CMonitorSetting{}, sink));
    const StartFailure& failure = link.LastFailure();
    EXPECT_EQ(failure.kind, StartFailure::Kind::OpenFailed);
    EXPECT_EQ(failure.status, d2xx::kDeviceNotFound);
    EXPECT_EQ(failure.error.cause, provider::Cause::NoDevice);
    EXPECT_FALSE(failure.error.text.empty());
}

} // namespace
