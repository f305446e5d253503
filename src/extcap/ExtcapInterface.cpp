#include "extcap/ExtcapInterface.h"

#include "device/DriverPath.h"

#include <algorithm>

std::vector<ExtcapInterface> ListInterfaces(bool d2xxLoadable) {
    std::vector<ExtcapInterface> list{{"vantrel-sim", ExtcapSource::Sim, {}},
                                      {"vantrel-ftdi", ExtcapSource::Ftdi, {}}};
    if (d2xxLoadable) {
        list.push_back({"vantrel-d2xx", ExtcapSource::D2xx, {}});
    }
    list.push_back({"vantrel-tap", ExtcapSource::Tap, {}});
    list.push_back({"vantrel-relay", ExtcapSource::Relay, {}});
    return list;
}

std::optional<ExtcapInterface> FindInterface(std::string_view value, bool d2xxLoadable) {
    const std::vector<ExtcapInterface> list = ListInterfaces(d2xxLoadable);
    const auto found = std::find_if(list.begin(), list.end(),
                                    [value](const ExtcapInterface& i) { return i.value == value; });
    if (found == list.end()) {
        return std::nullopt;
    }
    return *found;
}

const char* DriverName(ExtcapSource source) {
    switch (source) {
    case ExtcapSource::Sim:
        return "sim";
    case ExtcapSource::Ftdi:
        return kFallbackProvider;
    case ExtcapSource::D2xx:
        return "";
    case ExtcapSource::Tap:
        return "tap";
    case ExtcapSource::Relay:
        return "relay";
    }
    return "";
}
