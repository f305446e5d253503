// The D2XX entry points of the libftdi provider, with C linkage so that the program binds them by name.
#include "device/ProviderApi.h"
#include "providers/ftdi/CFtdiDevice.h"
#include "providers/ftdi/CLibFtdiUsb.h"

#include <cstdio>
#include <ftdi.h>
#include <type_traits>

#define VANTREL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One chip per process, closed (and given back to the kernel driver) when the library is unloaded.
struct Provider {
    CLibFtdiUsb usb;
    CFtdiDevice device{usb};
};

CFtdiDevice& Device() {
    static Provider provider;
    return provider.device;
}

} // namespace

VANTREL_EXPORT d2xx::Status FT_Open(int deviceNumber, d2xx::Handle* handle) {
    return Device().Open(deviceNumber, handle);
}

VANTREL_EXPORT d2xx::Status FT_CreateDeviceInfoList(d2xx::Dword* count) {
    return Device().CreateDeviceInfoList(count);
}

VANTREL_EXPORT d2xx::Status FT_GetDeviceInfoList(d2xx::DeviceListInfoNode* list, d2xx::Dword* count) {
    return Device().GetDeviceInfoList(list, count);
}

VANTREL_EXPORT d2xx::Status FT_OpenEx(void* arg, d2xx::Dword flags, d2xx::Handle* handle) {
    return Device().OpenEx(arg, flags, handle);
}

VANTREL_EXPORT d2xx::Status FT_Close(d2xx::Handle handle) {
    return Device().Close(handle);
}

VANTREL_EXPORT d2xx::Status FT_Read(d2xx::Handle handle, void* buffer, d2xx::Dword bytesToRead,
                                    d2xx::Dword* bytesReturned) {
    return Device().Read(handle, buffer, bytesToRead, bytesReturned);
}

VANTREL_EXPORT d2xx::Status FT_Write(d2xx::Handle handle, void* buffer, d2xx::Dword bytesToWrite,
                                     d2xx::Dword* bytesWritten) {
    return Device().Write(handle, buffer, bytesToWrite, bytesWritten);
}

VANTREL_EXPORT d2xx::Status FT_GetStatus(d2xx::Handle handle, d2xx::Dword* rxBytes, d2xx::Dword* txBytes,
                                         d2xx::Dword* eventDWord) {
    return Device().GetStatus(handle, rxBytes, txBytes, eventDWord);
}

VANTREL_EXPORT d2xx::Status FT_ResetDevice(d2xx::Handle handle) {
    return Device().ResetDevice(handle);
}

VANTREL_EXPORT d2xx::Status FT_Purge(d2xx::Handle handle, d2xx::Ulong mask) {
    return Device().Purge(handle, mask);
}

VANTREL_EXPORT d2xx::Status FT_SetBaudRate(d2xx::Handle handle, d2xx::Ulong baudRate) {
    return Device().SetBaudRate(handle, baudRate);
}

VANTREL_EXPORT d2xx::Status FT_SetDataCharacteristics(d2xx::Handle handle, d2xx::Uchar wordLength,
                                                      d2xx::Uchar stopBits, d2xx::Uchar parity) {
    return Device().SetDataCharacteristics(handle, wordLength, stopBits, parity);
}

VANTREL_EXPORT d2xx::Status FT_SetFlowControl(d2xx::Handle handle, d2xx::Ushort flowControl, d2xx::Uchar xon,
                                              d2xx::Uchar xoff) {
    return Device().SetFlowControl(handle, flowControl, xon, xoff);
}

VANTREL_EXPORT int VantrelLastError(char* text, unsigned size) {
    const provider::Error error = Device().LastError();
    std::snprintf(text, size, "%s", error.text.c_str());
    return static_cast<int>(error.cause);
}

VANTREL_EXPORT void VantrelDescribe(char* text, unsigned size) {
    std::snprintf(text, size, "libftdi %s", ftdi_get_library_version().version_str);
}

static_assert(std::is_same_v<decltype(FT_Open), d2xx::OpenFn>);
static_assert(std::is_same_v<decltype(FT_Read), d2xx::ReadFn>);
static_assert(std::is_same_v<decltype(FT_Write), d2xx::WriteFn>);
static_assert(std::is_same_v<decltype(FT_GetStatus), d2xx::GetStatusFn>);
static_assert(std::is_same_v<decltype(FT_SetFlowControl), d2xx::SetFlowControlFn>);
static_assert(std::is_same_v<decltype(VantrelLastError), provider::LastErrorFn>);
static_assert(std::is_same_v<decltype(VantrelDescribe), provider::DescribeFn>);
static_assert(std::is_same_v<decltype(FT_CreateDeviceInfoList), d2xx::CreateDeviceInfoListFn>);
static_assert(std::is_same_v<decltype(FT_GetDeviceInfoList), d2xx::GetDeviceInfoListFn>);
static_assert(std::is_same_v<decltype(FT_OpenEx), d2xx::OpenExFn>);
