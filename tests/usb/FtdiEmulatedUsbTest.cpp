// The libftdi provider loaded as the program loads it, through the real libftdi and libusb, talking to
// an FT232R that umockdev emulates at the usbdevfs level. Runs with libumockdev-preload.so preloaded.
#include "EmulatedFtdiChip.h"
#include "WaitUntil.h"
#include "device/BoxList.h"
#include "device/CDriverBinding.h"
#include "device/DriverPath.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <umockdev.h>

namespace {

// A USB device alone on its bus, that only tells its ids: the provider must pass it by.
void AddStranger(UMockdevTestbed* testbed, int bus, const char* vendor, const char* product) {
    char ids[8];
    std::snprintf(ids, sizeof ids, "%.2s%.2s", vendor + 2, vendor);
    const std::string littleEndianVendor = ids;
    std::snprintf(ids, sizeof ids, "%.2s%.2s", product + 2, product);
    const std::string littleEndianProduct = ids;
    char text[1024];
    std::snprintf(text, sizeof text,
                  "P: /devices/usb%d\nN: bus/usb/%03d/001\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n"
                  "E: DRIVER=usb\nE: BUSNUM=%03d\nE: DEVNUM=001\nE: DEVNAME=/dev/bus/usb/%03d/001\n"
                  "A: busnum=%d\\n\nA: devnum=1\\n\nA: bConfigurationValue=1\\n\nA: speed=12\\n\n"
                  "A: idVendor=%s\\n\nA: idProduct=%s\\n\n"
                  "H: descriptors=1201000200000008%s%s000601020301"
                  "09022000010100a02d0904000002ffffff020705810240000007050202400000\n",
                  bus, bus, bus, bus, bus, vendor, product, littleEndianVendor.c_str(),
                  littleEndianProduct.c_str());
    GError* error = nullptr;
    ASSERT_TRUE(umockdev_testbed_add_from_string(testbed, text, &error)) << error->message;
}

[[nodiscard]] bool Preloaded() {
    void* preload = dlopen("libumockdev-preload.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (preload != nullptr) {
        dlclose(preload);
    }
    return preload != nullptr;
}

[[nodiscard]] std::string ProviderPath() {
    const char* binDir = std::getenv("VANTREL_BIN_DIR");
    return std::string(binDir != nullptr ? binDir : VANTREL_BIN_DIR) + "/" + ProviderLibrary("ftdi");
}

class FtdiEmulatedUsb : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Preloaded()) {
            GTEST_SKIP() << "needs libumockdev-preload.so preloaded (umockdev-wrapper)";
        }
        m_testbed = umockdev_testbed_new();
        m_chip = std::make_unique<EmulatedFtdiChip>(m_testbed);
        m_path = ProviderPath();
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

// Another vendor's device with an FTDI product id, and an FTDI product that is no FIFO or UART chip,
// come first on the buses; the provider opens the FT232R.
TEST_F(FtdiEmulatedUsb, OpenPassesByDevicesThatAreNoFtdiSerialChip) {
    AddStranger(m_testbed, 2, "1234", "6001");
    AddStranger(m_testbed, 3, "0403", "6006");
    d2xx::Handle handle = nullptr;
    ASSERT_EQ(m_driver.Open(0, &handle), d2xx::kOk) << m_driver.LastProviderError().text;
    EXPECT_TRUE(m_chip->Claimed());
    EXPECT_EQ(m_driver.Close(handle), d2xx::kOk);
}

// The same devices without the FT232R: no device to open, and the user is told so.
TEST(FtdiEmulatedUsbStrangers, AloneTheyAreNoDevice) {
    if (!Preloaded()) {
        GTEST_SKIP() << "needs libumockdev-preload.so preloaded (umockdev-wrapper)";
    }
    UMockdevTestbed* testbed = umockdev_testbed_new();
    AddStranger(testbed, 2, "1234", "6001");
    AddStranger(testbed, 3, "0403", "6006");
    {
        CDriverBinding driver;
        ASSERT_TRUE(driver.LoadDriver(ProviderPath())) << driver.LastError();
        d2xx::Handle handle = nullptr;
        EXPECT_EQ(driver.Open(0, &handle), d2xx::kDeviceNotFound);
        EXPECT_EQ(driver.LastProviderError().cause, provider::Cause::NoDevice);
        EXPECT_NE(driver.LastProviderError().text.find("0403"), std::string::npos)
            << driver.LastProviderError().text;
    }
    g_object_unref(testbed);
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

namespace {

// Two FT232R of different serial numbers: both are listed, and each opens by its serial number or its
// index, the other left to its kernel driver.
TEST_F(FtdiEmulatedUsb, TwoChipsAreListedAndOpenedBySerialNumberOrIndex) {
    EmulatedFtdiChip second(m_testbed, 2, "B20XQ7LC");
    std::vector<BoxInfo> boxes;
    ASSERT_TRUE(ListBoxes(m_driver, boxes)) << m_driver.LastProviderError().text;
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_EQ(boxes[0].serial, "A10KZP3B");
    EXPECT_EQ(boxes[1].serial, "B20XQ7LC");
    for (const BoxInfo& box : boxes) {
        EXPECT_EQ(box.description, "FT232R USB UART");
        EXPECT_FALSE(box.busy) << box.serial;
    }

    struct Case {
        const char* device;
        EmulatedFtdiChip* opened;
        EmulatedFtdiChip* left;
    };
    for (const Case& c : {Case{"B20XQ7LC", &second, m_chip.get()}, Case{"0", m_chip.get(), &second},
                          Case{"1", &second, m_chip.get()}}) {
        SCOPED_TRACE(c.device);
        d2xx::Handle handle = nullptr;
        provider::Error error;
        ASSERT_EQ(OpenBox(m_driver, c.device, &handle, error), d2xx::kOk)
            << m_driver.LastProviderError().text;
        EXPECT_TRUE(c.opened->Claimed());
        EXPECT_FALSE(c.left->Claimed());
        EXPECT_TRUE(c.left->KernelDriverAttached());
        // The words come from the chip that was chosen.
        c.opened->Send({0x11, 0x22, 0x33, 0x44});
        d2xx::Dword queued = 0;
        EXPECT_TRUE(WaitUntil([&] {
            d2xx::Dword tx = 0;
            d2xx::Dword events = 0;
            return m_driver.GetStatus(handle, &queued, &tx, &events) == d2xx::kOk && queued >= 4;
        }));
        ASSERT_TRUE(ListBoxes(m_driver, boxes));
        ASSERT_EQ(boxes.size(), 2U);
        EXPECT_EQ(boxes[0].busy, c.opened == m_chip.get());
        EXPECT_EQ(boxes[1].busy, c.opened == &second);
        EXPECT_EQ(m_driver.Close(handle), d2xx::kOk);
    }

    d2xx::Handle handle = nullptr;
    provider::Error error;
    EXPECT_EQ(OpenBox(m_driver, "C30NONE0", &handle, error), d2xx::kDeviceNotFound);
    EXPECT_EQ(error.cause, provider::Cause::NoDevice);
    EXPECT_NE(error.text.find("C30NONE0"), std::string::npos) << error.text;
    EXPECT_TRUE(second.Unanswered().empty());
}

} // namespace
