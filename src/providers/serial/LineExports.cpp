// The D2XX entry points (and our optional ones) of a provider built on CLineDevice, with C linkage so
// that the program binds them by name. Compiled into each such library, which defines LineProvider().
#include "device/ProviderExports.h"
#include "providers/serial/LineProvider.h"

#include <cstdio>
#include <string>
#include <type_traits>

VANTREL_FORWARD_D2XX(LineProvider().device);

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

static_assert(std::is_same_v<decltype(FT_SetBaudRate), d2xx::SetBaudRateFn>);
static_assert(std::is_same_v<decltype(FT_SetDataCharacteristics), d2xx::SetDataCharacteristicsFn>);
static_assert(std::is_same_v<decltype(FT_SetFlowControl), d2xx::SetFlowControlFn>);
static_assert(std::is_same_v<decltype(VantrelConfigure), provider::ConfigureFn>);
static_assert(std::is_same_v<decltype(VantrelDescribe), provider::DescribeFn>);
static_assert(std::is_same_v<decltype(VantrelEnd), provider::EndFn>);
