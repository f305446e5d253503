// The D2XX entry points (and our optional ones) of a provider built on CLineDevice, with C linkage so
// that the program binds them by name. Compiled into each such library, which defines LineProvider().
#include "providers/serial/LineProvider.h"

#include <cstdio>
#include <string>
#include <type_traits>

#define VANTREL_EXPORT extern "C" __attribute__((visibility("default")))

VANTREL_EXPORT d2xx::Status FT_Open(int deviceNumber, d2xx::Handle* handle) {
    return LineProvider().device.Open(deviceNumber, handle);
}

VANTREL_EXPORT d2xx::Status FT_Close(d2xx::Handle handle) {
    return LineProvider().device.Close(handle);
}

VANTREL_EXPORT d2xx::Status FT_Read(d2xx::Handle handle, void* buffer, d2xx::Dword bytesToRead,
                                    d2xx::Dword* bytesReturned) {
    return LineProvider().device.Read(handle, buffer, bytesToRead, bytesReturned);
}

VANTREL_EXPORT d2xx::Status FT_Write(d2xx::Handle handle, void* buffer, d2xx::Dword bytesToWrite,
                                     d2xx::Dword* bytesWritten) {
    return LineProvider().device.Write(handle, buffer, bytesToWrite, bytesWritten);
}

VANTREL_EXPORT d2xx::Status FT_GetStatus(d2xx::Handle handle, d2xx::Dword* rxBytes, d2xx::Dword* txBytes,
                                         d2xx::Dword* eventDWord) {
    return LineProvider().device.GetStatus(handle, rxBytes, txBytes, eventDWord);
}

VANTREL_EXPORT d2xx::Status FT_ResetDevice(d2xx::Handle handle) {
    return LineProvider().device.ResetDevice(handle);
}

VANTREL_EXPORT d2xx::Status FT_Purge(d2xx::Handle handle, d2xx::Ulong mask) {
    return LineProvider().device.Purge(handle, mask);
}

// The line's parameters come from the configuration byte; these only check the handle.
VANTREL_EXPORT d2xx::Status FT_SetBaudRate(d2xx::Handle handle, d2xx::Ulong) {
    return LineProvider().device.CheckHandle(handle);
}

VANTREL_EXPORT d2xx::Status FT_SetDataCharacteristics(d2xx::Handle handle, d2xx::Uchar, d2xx::Uchar,
                                                      d2xx::Uchar) {
    return LineProvider().device.CheckHandle(handle);
}

VANTREL_EXPORT d2xx::Status FT_SetFlowControl(d2xx::Handle handle, d2xx::Ushort, d2xx::Uchar, d2xx::Uchar) {
    return LineProvider().device.CheckHandle(handle);
}

VANTREL_EXPORT int VantrelLastError(char* text, unsigned size) {
    const provider::Error error = LineProvider().device.LastError();
    std::snprintf(text, size, "%s", error.text.c_str());
    return static_cast<int>(error.cause);
}

VANTREL_EXPORT int VantrelConfigure(const char* settings) {
    const provider::Error error = LineProvider().source.Configure(settings != nullptr ? settings : "");
    if (error.cause != provider::Cause::None) {
        LineProvider().device.NoteError(error);
    }
    return static_cast<int>(error.cause);
}

VANTREL_EXPORT void VantrelDescribe(char* text, unsigned size) {
    std::snprintf(text, size, "%s", LineProvider().source.Describe().c_str());
}

VANTREL_EXPORT void VantrelEnd(void* handle) {
    LineProvider().device.EndSession(handle);
}

VANTREL_EXPORT void VantrelNotice(char* text, unsigned size) {
    std::snprintf(text, size, "%s", LineProvider().source.Notice().c_str());
}

static_assert(std::is_same_v<decltype(FT_Open), d2xx::OpenFn>);
static_assert(std::is_same_v<decltype(FT_Close), d2xx::CloseFn>);
static_assert(std::is_same_v<decltype(FT_Read), d2xx::ReadFn>);
static_assert(std::is_same_v<decltype(FT_Write), d2xx::WriteFn>);
static_assert(std::is_same_v<decltype(FT_GetStatus), d2xx::GetStatusFn>);
static_assert(std::is_same_v<decltype(FT_ResetDevice), d2xx::ResetDeviceFn>);
static_assert(std::is_same_v<decltype(FT_Purge), d2xx::PurgeFn>);
static_assert(std::is_same_v<decltype(FT_SetBaudRate), d2xx::SetBaudRateFn>);
static_assert(std::is_same_v<decltype(FT_SetDataCharacteristics), d2xx::SetDataCharacteristicsFn>);
static_assert(std::is_same_v<decltype(FT_SetFlowControl), d2xx::SetFlowControlFn>);
static_assert(std::is_same_v<decltype(VantrelLastError), provider::LastErrorFn>);
static_assert(std::is_same_v<decltype(VantrelConfigure), provider::ConfigureFn>);
static_assert(std::is_same_v<decltype(VantrelDescribe), provider::DescribeFn>);
static_assert(std::is_same_v<decltype(VantrelEnd), provider::EndFn>);
