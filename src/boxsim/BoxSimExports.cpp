// The D2XX entry points of the simulated box, with C linkage so that the program binds them by name.
#include "boxsim/CBoxSim.h"
#include "device/ProviderApi.h"
#include "device/UserText.h"

#include <cstdio>
#include <type_traits>

#define VANTREL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

CBoxSim& Box() {
    static CBoxSim box;
    return box;
}

} // namespace

VANTREL_EXPORT d2xx::Status FT_Open(int deviceNumber, d2xx::Handle* handle) {
    return Box().Open(deviceNumber, handle);
}

VANTREL_EXPORT d2xx::Status FT_CreateDeviceInfoList(d2xx::Dword* count) {
    return Box().CreateDeviceInfoList(count);
}

VANTREL_EXPORT d2xx::Status FT_GetDeviceInfoList(d2xx::DeviceListInfoNode* list, d2xx::Dword* count) {
    return Box().GetDeviceInfoList(list, count);
}

VANTREL_EXPORT d2xx::Status FT_OpenEx(void* arg, d2xx::Dword flags, d2xx::Handle* handle) {
    return Box().OpenEx(arg, flags, handle);
}

VANTREL_EXPORT d2xx::Status FT_Close(d2xx::Handle handle) {
    return Box().Close(handle);
}

VANTREL_EXPORT d2xx::Status FT_Read(d2xx::Handle handle, void* buffer, d2xx::Dword bytesToRead,
                                    d2xx::Dword* bytesReturned) {
    return Box().Read(handle, buffer, bytesToRead, bytesReturned);
}

VANTREL_EXPORT d2xx::Status FT_Write(d2xx::Handle handle, void* buffer, d2xx::Dword bytesToWrite,
                                     d2xx::Dword* bytesWritten) {
    return Box().Write(handle, buffer, bytesToWrite, bytesWritten);
}

VANTREL_EXPORT d2xx::Status FT_GetStatus(d2xx::Handle handle, d2xx::Dword* rxBytes, d2xx::Dword* txBytes,
                                         d2xx::Dword* eventDWord) {
    return Box().GetStatus(handle, rxBytes, txBytes, eventDWord);
}

VANTREL_EXPORT d2xx::Status FT_ResetDevice(d2xx::Handle handle) {
    return Box().ResetDevice(handle);
}

VANTREL_EXPORT d2xx::Status FT_Purge(d2xx::Handle handle, d2xx::Ulong mask) {
    return Box().Purge(handle, mask);
}

// The box learns the line's parameters from the configuration byte; these only succeed.
VANTREL_EXPORT d2xx::Status FT_SetBaudRate(d2xx::Handle, d2xx::Ulong) {
    return d2xx::kOk;
}

VANTREL_EXPORT d2xx::Status FT_SetDataCharacteristics(d2xx::Handle, d2xx::Uchar, d2xx::Uchar, d2xx::Uchar) {
    return d2xx::kOk;
}

VANTREL_EXPORT d2xx::Status FT_SetFlowControl(d2xx::Handle, d2xx::Ushort, d2xx::Uchar, d2xx::Uchar) {
    return d2xx::kOk;
}

VANTREL_EXPORT int VantrelLastError(char* text, unsigned size) {
    const provider::Error error = Box().LastError();
    std::snprintf(text, size, "%s", error.text.c_str());
    return static_cast<int>(error.cause);
}

VANTREL_EXPORT void VantrelDescribe(char* text, unsigned size) {
    std::snprintf(text, size, "%s", QT_TRANSLATE_NOOP("UserText", "模擬モニタ装置"));
}

static_assert(std::is_same_v<decltype(VantrelLastError), provider::LastErrorFn>);
static_assert(std::is_same_v<decltype(VantrelDescribe), provider::DescribeFn>);
static_assert(std::is_same_v<decltype(FT_CreateDeviceInfoList), d2xx::CreateDeviceInfoListFn>);
static_assert(std::is_same_v<decltype(FT_GetDeviceInfoList), d2xx::GetDeviceInfoListFn>);
static_assert(std::is_same_v<decltype(FT_OpenEx), d2xx::OpenExFn>);
