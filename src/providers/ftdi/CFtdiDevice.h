#pragma once

#include "device/D2xx.h"
#include "device/ProviderApi.h"
#include "providers/ftdi/IFtdiUsb.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct FtdiDeviceLimits {
    // The ring holds this much (at least one chunk of the reader); when it is full the reader stops
    // taking from the chip until there is room, so nothing received is dropped here.
    std::size_t ringBytes = 4U << 20;
    // FT_Read waits at most this long for bytes not yet received, then returns what it has.
    std::chrono::milliseconds readTimeout{2000};
};

// The D2XX calls over one FTDI chip reached through IFtdiUsb. A reader thread takes whatever the chip
// receives into a ring, so that FT_GetStatus counts bytes already here and FT_Read takes from the ring
// without waiting, as with the vendor's driver. Every call may come from any thread.
class CFtdiDevice {
public:
    static constexpr int kLatencyMs = 2;
    static constexpr std::size_t kChunkBytes = 4096;
    using Limits = FtdiDeviceLimits;

    explicit CFtdiDevice(IFtdiUsb& usb, Limits limits = {});
    // Closes the chip if it is still open, so the kernel driver gets its interface back.
    ~CFtdiDevice();
    CFtdiDevice(const CFtdiDevice&) = delete;
    CFtdiDevice& operator=(const CFtdiDevice&) = delete;

    d2xx::Status Open(int deviceNumber, d2xx::Handle* handle);
    // The chip of a serial number (kOpenBySerialNumber only).
    d2xx::Status OpenEx(const void* arg, d2xx::Dword flags, d2xx::Handle* handle);
    // Every FTDI serial chip, ours flagged busy while open; GetDeviceInfoList hands out what the last
    // CreateDeviceInfoList found.
    d2xx::Status CreateDeviceInfoList(d2xx::Dword* count);
    d2xx::Status GetDeviceInfoList(d2xx::DeviceListInfoNode* list, d2xx::Dword* count);
    d2xx::Status Close(d2xx::Handle handle);
    d2xx::Status Read(d2xx::Handle handle, void* buffer, d2xx::Dword bytesToRead, d2xx::Dword* bytesReturned);
    d2xx::Status Write(d2xx::Handle handle, const void* buffer, d2xx::Dword bytesToWrite,
                       d2xx::Dword* bytesWritten);
    d2xx::Status GetStatus(d2xx::Handle handle, d2xx::Dword* rxBytes, d2xx::Dword* txBytes,
                           d2xx::Dword* eventDWord);
    d2xx::Status ResetDevice(d2xx::Handle handle);
    d2xx::Status Purge(d2xx::Handle handle, d2xx::Ulong mask);
    d2xx::Status SetBaudRate(d2xx::Handle handle, d2xx::Ulong baudRate);
    d2xx::Status SetDataCharacteristics(d2xx::Handle handle, d2xx::Uchar wordLength, d2xx::Uchar stopBits,
                                        d2xx::Uchar parity);
    d2xx::Status SetFlowControl(d2xx::Handle handle, d2xx::Ushort flowControl, d2xx::Uchar xon,
                                d2xx::Uchar xoff);

    // The cause and text of the last failed call.
    [[nodiscard]] provider::Error LastError() const;

    // The D2XX status and the user's cause for a failure of the chip.
    [[nodiscard]] static d2xx::Status StatusFor(IFtdiUsb::Failure failure);
    [[nodiscard]] static provider::Cause CauseFor(IFtdiUsb::Failure failure);

private:
    [[nodiscard]] bool Valid(d2xx::Handle handle) const;
    d2xx::Status OpenChip(const std::string& serial, d2xx::Handle* handle);
    // Notes a failed result and returns its status.
    d2xx::Status Fail(const IFtdiUsb::Result& result);
    d2xx::Status Fail(d2xx::Status status, provider::Cause cause, const std::string& text);
    void ReaderLoop();
    void StopReader();

    IFtdiUsb& m_usb;
    Limits m_limits;
    // Order: m_usbMutex before m_ringMutex. m_usbMutex keeps the chip's calls apart, so a purge cannot
    // fall between a read and the ring taking its bytes.
    std::mutex m_usbMutex;
    mutable std::mutex m_ringMutex;
    std::condition_variable m_ringChanged;
    std::deque<std::uint8_t> m_ring;
    bool m_failed = false;                // the reader met a failure; what it had read stays in the ring
    IFtdiUsb::Result m_readFailure;       // that failure
    d2xx::Dword m_lastReported = 0;       // the count of the previous status query
    std::vector<IFtdiUsb::Chip> m_listed; // under m_usbMutex
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
    mutable std::mutex m_errorMutex;
    provider::Error m_lastError;
};
