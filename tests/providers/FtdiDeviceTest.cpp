// The libftdi provider's D2XX semantics against a fake chip behind its seam.
#include "FakeFtdiUsb.h"
#include "providers/ftdi/CFtdiDevice.h"
#include "providers/ftdi/UsbFailure.h"

#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libusb.h>
#include <numeric>
#include <thread>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Failure = IFtdiUsb::Failure;

std::vector<std::uint8_t> Pattern(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    return bytes;
}

class FtdiDeviceTest : public ::testing::Test {
protected:
    void OpenDevice() {
        ASSERT_EQ(m_device.Open(0, &m_handle), d2xx::kOk);
        ASSERT_NE(m_handle, nullptr);
    }
    d2xx::Dword Status() {
        d2xx::Dword rx = 0;
        d2xx::Dword tx = 0;
        d2xx::Dword events = 0;
        EXPECT_EQ(m_device.GetStatus(m_handle, &rx, &tx, &events), d2xx::kOk);
        return rx;
    }
    // Waits until the reader has taken `count` bytes from the chip; false only after a generous bound.
    bool WaitForStatus(d2xx::Dword count) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Status() < count) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    std::vector<std::uint8_t> ReadBytes(d2xx::Dword count, d2xx::Status expected = d2xx::kOk) {
        std::vector<std::uint8_t> bytes(count);
        d2xx::Dword got = 0;
        EXPECT_EQ(m_device.Read(m_handle, bytes.data(), count, &got), expected);
        bytes.resize(got);
        return bytes;
    }

    FakeFtdiUsb m_usb;
    CFtdiDevice m_device{m_usb, {8192, std::chrono::milliseconds(2000)}};
    d2xx::Handle m_handle = nullptr;
};

TEST_F(FtdiDeviceTest, OpenTakesTheChipFromTheKernelDriverAndCloseGivesItBack) {
    EXPECT_TRUE(m_usb.KernelDriverAttached());
    OpenDevice();
    EXPECT_FALSE(m_usb.KernelDriverAttached());
    EXPECT_THAT(m_usb.Calls(), ElementsAre("Open", "SetLatency 2", "PurgeRx", "PurgeTx"));
    EXPECT_EQ(m_device.Close(m_handle), d2xx::kOk);
    EXPECT_TRUE(m_usb.KernelDriverAttached());
    // A closed handle is no longer valid, and the chip can be opened again.
    EXPECT_EQ(m_device.Close(m_handle), d2xx::kInvalidHandle);
    OpenDevice();
    EXPECT_FALSE(m_usb.KernelDriverAttached());
}

TEST_F(FtdiDeviceTest, TheKernelDriverGetsTheChipBackOnEveryWayOut) {
    // A setup step after the open fails: the chip is closed again at once.
    m_usb.FailNext("SetLatency", Failure::Io);
    EXPECT_EQ(m_device.Open(0, &m_handle), d2xx::kIoError);
    EXPECT_TRUE(m_usb.KernelDriverAttached());
    // Unloading the library with the device still open.
    {
        FakeFtdiUsb usb;
        {
            CFtdiDevice device(usb);
            d2xx::Handle handle = nullptr;
            ASSERT_EQ(device.Open(0, &handle), d2xx::kOk);
            EXPECT_FALSE(usb.KernelDriverAttached());
        }
        EXPECT_TRUE(usb.KernelDriverAttached());
    }
    // After an unplug the close still releases the interface.
    OpenDevice();
    m_usb.Unplug();
    EXPECT_EQ(m_device.Close(m_handle), d2xx::kOk);
    EXPECT_TRUE(m_usb.KernelDriverAttached());
}

TEST_F(FtdiDeviceTest, OpenFailuresBecomeTheStatusAndCauseThatFit) {
    struct Case {
        Failure failure;
        d2xx::Status status;
        provider::Cause cause;
    };
    const std::vector<Case> cases{
        {Failure::NoDevice, d2xx::kDeviceNotFound, provider::Cause::NoDevice},
        {Failure::Access, d2xx::kDeviceNotOpened, provider::Cause::Permission},
        {Failure::Busy, d2xx::kDeviceNotOpened, provider::Cause::Busy},
        {Failure::Gone, d2xx::kIoError, provider::Cause::Io},
        {Failure::Io, d2xx::kIoError, provider::Cause::Io},
        {Failure::NoMemory, d2xx::kInsufficientResources, provider::Cause::Other},
        {Failure::BadArgument, d2xx::kInvalidParameter, provider::Cause::Settings},
        {Failure::Other, d2xx::kOtherError, provider::Cause::Other},
    };
    for (const Case& c : cases) {
        m_usb.FailNext("Open", c.failure);
        const int failure = static_cast<int>(c.failure);
        EXPECT_EQ(m_device.Open(0, &m_handle), c.status) << failure;
        EXPECT_EQ(m_device.LastError().cause, c.cause) << failure;
        EXPECT_EQ(m_device.LastError().text, "injected Open failure") << failure;
        EXPECT_TRUE(m_usb.KernelDriverAttached()) << failure;
    }
    EXPECT_EQ(m_device.Open(1, &m_handle), d2xx::kDeviceNotFound);
    OpenDevice();
    d2xx::Handle second = nullptr;
    EXPECT_EQ(m_device.Open(0, &second), d2xx::kDeviceNotOpened);
    EXPECT_EQ(m_device.LastError().cause, provider::Cause::Busy);
}

TEST_F(FtdiDeviceTest, StatusCountsWhatTheReaderTookAndReadTakesItInOrder) {
    OpenDevice();
    EXPECT_EQ(Status(), 0U);
    const std::vector<std::uint8_t> sent = Pattern(20000);
    m_usb.Feed(sent);
    std::vector<std::uint8_t> got;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (got.size() < sent.size() && std::chrono::steady_clock::now() < limit) {
        const d2xx::Dword waiting = Status();
        // The ring is 8 KiB here: the reader waits for room instead of dropping bytes.
        EXPECT_LE(waiting, 8192U);
        const std::vector<std::uint8_t> part = ReadBytes(waiting);
        got.insert(got.end(), part.begin(), part.end());
    }
    EXPECT_EQ(got, sent);
}

TEST_F(FtdiDeviceTest, PurgeEmptiesTheRingAndTheChipByMask) {
    OpenDevice();
    m_usb.Feed(Pattern(100));
    ASSERT_TRUE(WaitForStatus(100));
    m_usb.ClearCalls();
    EXPECT_EQ(m_device.Purge(m_handle, d2xx::kPurgeTx), d2xx::kOk);
    EXPECT_EQ(Status(), 100U);
    EXPECT_EQ(m_device.Purge(m_handle, d2xx::kPurgeRx), d2xx::kOk);
    EXPECT_EQ(Status(), 0U);
    EXPECT_EQ(m_device.Purge(m_handle, d2xx::kPurgeRx | d2xx::kPurgeTx), d2xx::kOk);
    EXPECT_THAT(m_usb.Calls(), ElementsAre("PurgeTx", "PurgeRx", "PurgeRx", "PurgeTx"));
    EXPECT_EQ(m_device.Purge(m_handle, 4), d2xx::kInvalidParameter);
    // What arrives after the purge is delivered.
    m_usb.Feed({1, 2, 3, 4});
    ASSERT_TRUE(WaitForStatus(4));
    EXPECT_THAT(ReadBytes(4), ElementsAre(1, 2, 3, 4));
}

TEST_F(FtdiDeviceTest, ResetResetsTheChipOnly) {
    OpenDevice();
    m_usb.Feed({9, 8});
    ASSERT_TRUE(WaitForStatus(2));
    m_usb.ClearCalls();
    EXPECT_EQ(m_device.ResetDevice(m_handle), d2xx::kOk);
    EXPECT_THAT(m_usb.Calls(), ElementsAre("Reset"));
    EXPECT_EQ(Status(), 2U);
    m_usb.FailNext("Reset", Failure::Io);
    EXPECT_EQ(m_device.ResetDevice(m_handle), d2xx::kIoError);
}

TEST_F(FtdiDeviceTest, ReadWaitsForBytesOnTheirWayAndReturnsShortAfterTheTimeout) {
    CFtdiDevice quick(m_usb, {8192, std::chrono::milliseconds(50)});
    d2xx::Handle handle = nullptr;
    ASSERT_EQ(quick.Open(0, &handle), d2xx::kOk);
    m_usb.Feed({1, 2, 3});
    std::uint8_t buffer[10] = {};
    d2xx::Dword got = 0;
    EXPECT_EQ(quick.Read(handle, buffer, 10, &got), d2xx::kOk);
    EXPECT_EQ(got, 3U);
    EXPECT_THAT(std::vector<std::uint8_t>(buffer, buffer + got), ElementsAre(1, 2, 3));
    EXPECT_EQ(quick.Close(handle), d2xx::kOk);

    // With the default timeout a read of bytes still on the line gets all of them.
    OpenDevice();
    std::thread late([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_usb.Feed({5, 6, 7, 8});
    });
    EXPECT_THAT(ReadBytes(4), ElementsAre(5, 6, 7, 8));
    late.join();
}

TEST_F(FtdiDeviceTest, UnplugMidStreamHandsOutWhatArrivedThenFails) {
    OpenDevice();
    const std::vector<std::uint8_t> sent = Pattern(10);
    m_usb.Feed(sent);
    ASSERT_TRUE(WaitForStatus(10));
    m_usb.Unplug();
    // The reader meets the failure; the ten bytes already here are still handed out.
    EXPECT_EQ(ReadBytes(8), std::vector<std::uint8_t>(sent.begin(), sent.begin() + 8));
    EXPECT_EQ(Status(), 2U);
    // Nothing new since the last query: now the failure is told, with libusb's words.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    d2xx::Status status = d2xx::kOk;
    while (status == d2xx::kOk && std::chrono::steady_clock::now() < limit) {
        d2xx::Dword rx = 0;
        d2xx::Dword tx = 0;
        d2xx::Dword events = 0;
        status = m_device.GetStatus(m_handle, &rx, &tx, &events);
    }
    EXPECT_EQ(status, d2xx::kIoError);
    EXPECT_EQ(m_device.LastError().cause, provider::Cause::Io);
    EXPECT_THAT(m_device.LastError().text, HasSubstr("LIBUSB_ERROR_NO_DEVICE"));
    std::uint8_t byte = 0;
    d2xx::Dword got = 0;
    EXPECT_EQ(m_device.Write(m_handle, &byte, 1, &got), d2xx::kIoError);
    EXPECT_EQ(got, 0U);

    // Plugged in again, the next open starts afresh.
    EXPECT_EQ(m_device.Close(m_handle), d2xx::kOk);
    m_usb.Replug();
    OpenDevice();
    EXPECT_EQ(Status(), 0U);
}

TEST_F(FtdiDeviceTest, WritesAndLineSettingsReachTheChip) {
    OpenDevice();
    m_usb.ClearCalls();
    const std::uint8_t bytes[] = {0x07, 0x0F};
    d2xx::Dword written = 0;
    EXPECT_EQ(m_device.Write(m_handle, bytes, 2, &written), d2xx::kOk);
    EXPECT_EQ(written, 2U);
    EXPECT_THAT(m_usb.Written(), ElementsAre(0x07, 0x0F));

    EXPECT_EQ(m_device.SetBaudRate(m_handle, 115200), d2xx::kOk);
    EXPECT_EQ(m_device.SetDataCharacteristics(m_handle, d2xx::kBits7, d2xx::kStopBits2, d2xx::kParityEven),
              d2xx::kOk);
    EXPECT_EQ(m_device.SetDataCharacteristics(m_handle, d2xx::kBits8, d2xx::kStopBits1, d2xx::kParitySpace),
              d2xx::kOk);
    EXPECT_EQ(m_device.SetFlowControl(m_handle, d2xx::kFlowRtsCts, 0x11, 0x13), d2xx::kOk);
    EXPECT_EQ(m_device.SetFlowControl(m_handle, d2xx::kFlowXonXoff, 0x11, 0x13), d2xx::kOk);
    EXPECT_THAT(m_usb.Calls(),
                ElementsAre("Write", "SetBaudRate 115200", "SetLineProperty 7 2 2", "SetLineProperty 8 0 4",
                            "SetFlowControl 1 17 19", "SetFlowControl 3 17 19"));

    // Values the chip cannot take are refused before they reach it.
    m_usb.ClearCalls();
    EXPECT_EQ(m_device.SetBaudRate(m_handle, 0), d2xx::kInvalidBaudRate);
    EXPECT_EQ(m_device.SetDataCharacteristics(m_handle, 6, d2xx::kStopBits1, d2xx::kParityNone),
              d2xx::kInvalidParameter);
    EXPECT_EQ(m_device.SetDataCharacteristics(m_handle, d2xx::kBits8, 1, d2xx::kParityNone),
              d2xx::kInvalidParameter);
    EXPECT_EQ(m_device.SetDataCharacteristics(m_handle, d2xx::kBits8, d2xx::kStopBits1, 5),
              d2xx::kInvalidParameter);
    EXPECT_EQ(m_device.SetFlowControl(m_handle, 0x0300, 0, 0), d2xx::kInvalidParameter);
    EXPECT_TRUE(m_usb.Calls().empty());
    m_usb.FailNext("SetBaudRate", Failure::BadArgument);
    EXPECT_EQ(m_device.SetBaudRate(m_handle, 13), d2xx::kInvalidBaudRate);
}

TEST_F(FtdiDeviceTest, CallsWithoutAnOpenDeviceAreRefused) {
    int other = 0;
    d2xx::Dword n = 0;
    std::uint8_t byte = 0;
    for (d2xx::Handle handle : {static_cast<d2xx::Handle>(nullptr), static_cast<d2xx::Handle>(&other)}) {
        EXPECT_EQ(m_device.Read(handle, &byte, 1, &n), d2xx::kInvalidHandle);
        EXPECT_EQ(m_device.Write(handle, &byte, 1, &n), d2xx::kInvalidHandle);
        EXPECT_EQ(m_device.GetStatus(handle, &n, &n, &n), d2xx::kInvalidHandle);
        EXPECT_EQ(m_device.ResetDevice(handle), d2xx::kInvalidHandle);
        EXPECT_EQ(m_device.Purge(handle, 3), d2xx::kInvalidHandle);
        EXPECT_EQ(m_device.SetBaudRate(handle, 9600), d2xx::kInvalidHandle);
        EXPECT_EQ(m_device.Close(handle), d2xx::kInvalidHandle);
    }
    EXPECT_TRUE(m_usb.Calls().empty());
}

} // namespace
