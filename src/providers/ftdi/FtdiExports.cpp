// The D2XX entry points of the libftdi provider, with C linkage so that the program binds them by name.
#include "device/ProviderExports.h"
#include "providers/ftdi/CFtdiDevice.h"
#include "providers/ftdi/CLibFtdiUsb.h"

#include <cstdio>
#include <ftdi.h>
#include <type_traits>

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

VANTREL_FORWARD_D2XX(Device());
VANTREL_FORWARD_D2XX_LIST(Device());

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

VANTREL_EXPORT void VantrelDescribe(char* text, unsigned size) {
    std::snprintf(text, size, "libftdi %s", ftdi_get_library_version().version_str);
}

static_assert(std::is_same_v<decltype(FT_SetFlowControl), d2xx::SetFlowControlFn>);
static_assert(std::is_same_v<decltype(VantrelDescribe), provider::DescribeFn>);
