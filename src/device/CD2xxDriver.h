#pragma once

#include "device/D2xx.h"
#include "device/ProviderApi.h"

// The driver calls that Start and the reader make. The bound library implements it; tests use fakes.
class CD2xxDriver {
public:
    CD2xxDriver() = default;
    virtual ~CD2xxDriver() = default;
    CD2xxDriver(const CD2xxDriver&) = delete;
    CD2xxDriver& operator=(const CD2xxDriver&) = delete;

    // False when a call that Start or the reader needs is unavailable; then nothing may be called.
    [[nodiscard]] virtual bool CanStart() const = 0;

    virtual d2xx::Status Open(int deviceNumber, d2xx::Handle* handle) = 0;
    virtual d2xx::Status Close(d2xx::Handle handle) = 0;
    virtual d2xx::Status Read(d2xx::Handle handle, void* buffer, d2xx::Dword bytesToRead,
                              d2xx::Dword* bytesReturned) = 0;
    virtual d2xx::Status Write(d2xx::Handle handle, const void* buffer, d2xx::Dword bytesToWrite,
                               d2xx::Dword* bytesWritten) = 0;
    virtual d2xx::Status GetStatus(d2xx::Handle handle, d2xx::Dword* rxBytes, d2xx::Dword* txBytes,
                                   d2xx::Dword* eventDWord) = 0;
    virtual d2xx::Status ResetDevice(d2xx::Handle handle) = 0;
    virtual d2xx::Status Purge(d2xx::Handle handle, d2xx::Ulong mask) = 0;

    // The device list and opening by serial number, which the vendor's library and some of ours have;
    // without them a library reaches device 0 only.
    virtual d2xx::Status CreateDeviceInfoList(d2xx::Dword* count) {
        *count = 0;
        return d2xx::kNotSupported;
    }
    virtual d2xx::Status GetDeviceInfoList(d2xx::DeviceListInfoNode*, d2xx::Dword* count) {
        *count = 0;
        return d2xx::kNotSupported;
    }
    [[nodiscard]] virtual bool CanOpenEx() const { return false; }
    virtual d2xx::Status OpenEx(void*, d2xx::Dword, d2xx::Handle*) { return d2xx::kNotSupported; }

    // The reader of handle has ended; the handle stays open. Only our providers do anything with it.
    virtual void EndSession(d2xx::Handle) {}

    // Why the last call failed, when the library can say; the vendor's library cannot (Cause::None).
    [[nodiscard]] virtual provider::Error LastProviderError() const { return {}; }
};
