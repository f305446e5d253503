#pragma once

#include "device/D2xx.h"
#include "device/ProviderApi.h"

#include <cstdio>
#include <type_traits>

// What a provider library's exports file needs to hand its entry points to the program, which binds them
// by name: C linkage and default visibility.
#define VANTREL_EXPORT extern "C" __attribute__((visibility("default")))

// Defines, in a provider's exports file, the entry points every provider passes on to its one device
// object unchanged (`DEVICE`, an expression such as `Box()`): FT_Open, FT_Close, FT_Read, FT_Write,
// FT_GetStatus, FT_ResetDevice, FT_Purge and VantrelLastError, each checked against its type.
#define VANTREL_FORWARD_D2XX(DEVICE)                                                                         \
    VANTREL_EXPORT d2xx::Status FT_Open(int deviceNumber, d2xx::Handle* handle) {                            \
        return (DEVICE).Open(deviceNumber, handle);                                                          \
    }                                                                                                        \
    VANTREL_EXPORT d2xx::Status FT_Close(d2xx::Handle handle) {                                              \
        return (DEVICE).Close(handle);                                                                       \
    }                                                                                                        \
    VANTREL_EXPORT d2xx::Status FT_Read(d2xx::Handle handle, void* buffer, d2xx::Dword bytesToRead,          \
                                        d2xx::Dword* bytesReturned) {                                        \
        return (DEVICE).Read(handle, buffer, bytesToRead, bytesReturned);                                    \
    }                                                                                                        \
    VANTREL_EXPORT d2xx::Status FT_Write(d2xx::Handle handle, void* buffer, d2xx::Dword bytesToWrite,        \
                                         d2xx::Dword* bytesWritten) {                                        \
        return (DEVICE).Write(handle, buffer, bytesToWrite, bytesWritten);                                   \
    }                                                                                                        \
    VANTREL_EXPORT d2xx::Status FT_GetStatus(d2xx::Handle handle, d2xx::Dword* rxBytes,                      \
                                             d2xx::Dword* txBytes, d2xx::Dword* eventDWord) {                \
        return (DEVICE).GetStatus(handle, rxBytes, txBytes, eventDWord);                                     \
    }                                                                                                        \
    VANTREL_EXPORT d2xx::Status FT_ResetDevice(d2xx::Handle handle) {                                        \
        return (DEVICE).ResetDevice(handle);                                                                 \
    }                                                                                                        \
    VANTREL_EXPORT d2xx::Status FT_Purge(d2xx::Handle handle, d2xx::Ulong mask) {                            \
        return (DEVICE).Purge(handle, mask);                                                                 \
    }                                                                                                        \
    VANTREL_EXPORT int VantrelLastError(char* text, unsigned size) {                                         \
        const provider::Error error = (DEVICE).LastError();                                                  \
        std::snprintf(text, size, "%s", error.text.c_str());                                                 \
        return static_cast<int>(error.cause);                                                                \
    }                                                                                                        \
    static_assert(std::is_same_v<decltype(FT_Open), d2xx::OpenFn>);                                          \
    static_assert(std::is_same_v<decltype(FT_Close), d2xx::CloseFn>);                                        \
    static_assert(std::is_same_v<decltype(FT_Read), d2xx::ReadFn>);                                          \
    static_assert(std::is_same_v<decltype(FT_Write), d2xx::WriteFn>);                                        \
    static_assert(std::is_same_v<decltype(FT_GetStatus), d2xx::GetStatusFn>);                                \
    static_assert(std::is_same_v<decltype(FT_ResetDevice), d2xx::ResetDeviceFn>);                            \
    static_assert(std::is_same_v<decltype(FT_Purge), d2xx::PurgeFn>);                                        \
    static_assert(std::is_same_v<decltype(VantrelLastError), provider::LastErrorFn>)

// The device list of a provider whose device object keeps one (the simulated box, libftdi):
// FT_CreateDeviceInfoList, FT_GetDeviceInfoList and FT_OpenEx.
#define VANTREL_FORWARD_D2XX_LIST(DEVICE)                                                                    \
    VANTREL_EXPORT d2xx::Status FT_CreateDeviceInfoList(d2xx::Dword* count) {                                \
        return (DEVICE).CreateDeviceInfoList(count);                                                         \
    }                                                                                                        \
    VANTREL_EXPORT d2xx::Status FT_GetDeviceInfoList(d2xx::DeviceListInfoNode* list, d2xx::Dword* count) {   \
        return (DEVICE).GetDeviceInfoList(list, count);                                                      \
    }                                                                                                        \
    VANTREL_EXPORT d2xx::Status FT_OpenEx(void* arg, d2xx::Dword flags, d2xx::Handle* handle) {              \
        return (DEVICE).OpenEx(arg, flags, handle);                                                          \
    }                                                                                                        \
    static_assert(std::is_same_v<decltype(FT_CreateDeviceInfoList), d2xx::CreateDeviceInfoListFn>);          \
    static_assert(std::is_same_v<decltype(FT_GetDeviceInfoList), d2xx::GetDeviceInfoListFn>);                \
    static_assert(std::is_same_v<decltype(FT_OpenEx), d2xx::OpenExFn>)
