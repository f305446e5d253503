// The libftdi provider loaded as the program loads it, through the real libftdi and libusb, talking to
// an FT232R that umockdev emulates at the usbdevfs level. Runs with libumockdev-preload.so preloaded.
#include "EmulatedFtdiChip.h"
#include "WaitUntil.h"
#include "device/CDriverBinding.h"
#include "device/DriverPath.h"

#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <umockdev.h>

namespace {

class FtdiEmulatedUsb : public ::testing::Test {
protected:
    void SetUp() override {
        void* preload = dlopen("libumockdev-preload.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (preload == nullptr) {
            GTEST_SKIP() << "needs libumockdev-preload.so preloaded (umockdev-wrapper)";
        }
        dlclose(preload);
        m_testbed = umockdev_testbed_new();
        m_chip = std::make_unique<EmulatedFtdiChip>(m_testbed);
        const char* binDir = std::getenv("VANTREL_BIN_DIR");
        m_path = std::string(binDir != nullptr ? binDir : VANTREL_BIN_DIR) + "/" + kFtdiDriverLibrary;
        ASSERT_TRUE(m_driver.LoadDriver(m_path)) << m_driver.LastError();
    }

    // An entry point the program's binding does not pass on, from the library it loaded.
    template <typename Fn> [[nodiscard]] Fn* EntryPoint(const char* name) const {
        void* library = dlopen(m_path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        Fn* entry = library != nullptr ? reinterpret_cast<Fn*>(dlsym(library, name)) : nullptr;
        if (library != nullptr) {
            dlclose(library);
        }
        return entry;
    }

    void TearDown() override {
        if (m_chip) {
            EXPECT_TRUE(m_chip->Unanswered().empty()) << m_chip->Unanswered().front();
        }
        m_driver.Unload();
        m_chip.reset();
        if (m_testbed != nullptr) {
            g_object_unref(m_testbed);
        }
    }

    // The control requests of the chip's vendor interface that carried `request`.
    [[nodiscard]] std::vector<std::uint16_t> ValuesOf(std::uint8_t request) const {
        std::vector<std::uint16_t> values;
        for (const EmulatedFtdiChip::ControlRequest& control : m_chip->ControlRequests()) {
            if (control.requestType == 0x40 && control.request == request) {
                values.push_back(control.value);
            }
        }
        return values;
    }

    std::string m_path;
    UMockdevTestbed* m_testbed = nullptr;
    std::unique_ptr<EmulatedFtdiChip> m_chip;
    CDriverBinding m_driver;
};

TEST_F(FtdiEmulatedUsb, OpenTakesTheInterfaceFromTheKernelDriverAndCloseGivesItBack) {
    ASSERT_TRUE(m_chip->KernelDriverAttached());
    d2xx::Handle handle = nullptr;
    ASSERT_EQ(m_driver.Open(0, &handle), d2xx::kOk) << m_driver.LastProviderError().text;
    EXPECT_TRUE(m_chip->Claimed());
    EXPECT_FALSE(m_chip->KernelDriverAttached());

    EXPECT_EQ(m_driver.Close(handle), d2xx::kOk);
    EXPECT_FALSE(m_chip->Claimed());
    EXPECT_TRUE(m_chip->KernelDriverAttached());
}

TEST_F(FtdiEmulatedUsb, LineSettingsReachTheChip) {
    auto* setBaudRate = EntryPoint<d2xx::SetBaudRateFn>("FT_SetBaudRate");
    auto* setDataCharacteristics = EntryPoint<d2xx::SetDataCharacteristicsFn>("FT_SetDataCharacteristics");
    ASSERT_NE(setBaudRate, nullptr);
    ASSERT_NE(setDataCharacteristics, nullptr);
    d2xx::Handle handle = nullptr;
    ASSERT_EQ(m_driver.Open(0, &handle), d2xx::kOk) << m_driver.LastProviderError().text;
    // The FT232R's divisor of its 3 MHz base: 115200 baud is 26, 9600 baud is 312 and a half (0x4138).
    struct Case {
        d2xx::Ulong baudRate;
        std::uint16_t divisor;
    };
    for (const Case& c : {Case{115200, 26}, Case{9600, 0x4138}}) {
        ASSERT_EQ(setBaudRate(handle, c.baudRate), d2xx::kOk);
        ASSERT_FALSE(ValuesOf(0x03).empty());
        EXPECT_EQ(ValuesOf(0x03).back(), c.divisor) << c.baudRate;
    }
    // 7 data bits, even parity, 2 stop bits: bits | parity << 8 | stop bits << 11.
    ASSERT_EQ(setDataCharacteristics(handle, d2xx::kBits7, d2xx::kStopBits2, d2xx::kParityEven), d2xx::kOk);
    ASSERT_FALSE(ValuesOf(0x04).empty());
    EXPECT_EQ(ValuesOf(0x04).back(), 7 | 2 << 8 | 2 << 11);
    EXPECT_EQ(m_driver.Close(handle), d2xx::kOk);
}

TEST_F(FtdiEmulatedUsb, BytesGoBothWaysAndAnUnplugEndsReadingWithAnError) {
    d2xx::Handle handle = nullptr;
    ASSERT_EQ(m_driver.Open(0, &handle), d2xx::kOk) << m_driver.LastProviderError().text;

    const std::vector<std::uint8_t> command = {0x43, 0x00, 0xff, 0x0d};
    d2xx::Dword written = 0;
    ASSERT_EQ(m_driver.Write(handle, command.data(), static_cast<d2xx::Dword>(command.size()), &written),
              d2xx::kOk);
    EXPECT_EQ(written, command.size());
    EXPECT_EQ(m_chip->Received(), command);

    // More than three packets: the status bytes of each must be taken out, not only the first two.
    std::vector<std::uint8_t> line(200);
    std::iota(line.begin(), line.end(), std::uint8_t{1});
    m_chip->Send(line);
    d2xx::Dword queued = 0;
    ASSERT_TRUE(WaitUntil([&] {
        d2xx::Dword tx = 0;
        d2xx::Dword events = 0;
        return m_driver.GetStatus(handle, &queued, &tx, &events) == d2xx::kOk && queued >= line.size();
    }));
    EXPECT_EQ(queued, line.size());
    std::vector<std::uint8_t> got(line.size());
    d2xx::Dword read = 0;
    ASSERT_EQ(m_driver.Read(handle, got.data(), static_cast<d2xx::Dword>(got.size()), &read), d2xx::kOk);
    EXPECT_EQ(read, line.size());
    EXPECT_EQ(got, line);

    m_chip->Unplug();
    d2xx::Status status = d2xx::kOk;
    ASSERT_TRUE(WaitUntil([&] {
        d2xx::Dword rx = 0;
        d2xx::Dword tx = 0;
        d2xx::Dword events = 0;
        status = m_driver.GetStatus(handle, &rx, &tx, &events);
        return status != d2xx::kOk;
    }));
    EXPECT_EQ(status, d2xx::kIoError);
    EXPECT_EQ(m_driver.LastProviderError().cause, provider::Cause::Io);
    d2xx::Dword none = 1;
    EXPECT_EQ(m_driver.Read(handle, got.data(), 1, &none), d2xx::kIoError);
    EXPECT_EQ(none, 0U);
    EXPECT_EQ(m_driver.Close(handle), d2xx::kOk);
}

} // namespace
