// The D2XX entry points of the simulated box, with C linkage so that the program binds them by name.
#include "boxsim/CBoxSim.h"
#include "device/ProviderExports.h"
#include "device/UserText.h"

#include <cstdio>
#include <type_traits>

namespace {

CBoxSim& Box() {
    static CBoxSim box;
    return box;
}

} // namespace

VANTREL_FORWARD_D2XX(Box());
VANTREL_FORWARD_D2XX_LIST(Box());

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

VANTREL_EXPORT void VantrelDescribe(char* text, unsigned size) {
    std::snprintf(text, size, "%s", QT_TRANSLATE_NOOP("UserText", "模擬モニタ装置"));
}

static_assert(std::is_same_v<decltype(VantrelDescribe), provider::DescribeFn>);
