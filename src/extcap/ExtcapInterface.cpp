/*
 * Derives the list of capture interfaces from the drivers' device lists and looks up names in it.
 * FindInterface builds the list anew through ListInterfaces, so a name is found only if the same
 * inputs would list it. A caller looking for a single box's interface therefore has to pass the
 * device lists, while the general names are found without them.
 */
#include "extcap/ExtcapInterface.h"

#include "device/DriverPath.h"

#include <algorithm>
#include <cctype>

namespace {

// The first box of a driver, then one interface per box where it lists several.
void AddBoxes(std::vector<ExtcapInterface>& list, const std::string& name, ExtcapSource source,
              const std::vector<BoxInfo>& boxes) {
    // Added even when no box is listed; the empty serial number stands for the first box.
    list.push_back({name, source, {}});
    // A single box is already reached through the general name.
    if (boxes.size() < 2) {
        return;
    }
    for (const BoxInfo& box : boxes) {
        // Wireshark keeps an interface's options under its name: only letters, digits, '-' and '_' in it.
        const bool plain =
            !box.serial.empty() && std::all_of(box.serial.begin(), box.serial.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
            });
        // A box whose serial number is empty or has other characters gets no name of its own but
        // still counts above: "A1" and "B 2" add only the interface ending in "-A1".
        if (plain) {
            list.push_back({name + "-" + box.serial, source, box.serial});
        }
    }
}

} // namespace

std::vector<ExtcapInterface> ListInterfaces(bool d2xxLoadable, const ExtcapBoxes& boxes) {
    std::vector<ExtcapInterface> list;
    AddBoxes(list, "vantrel-sim", ExtcapSource::Sim, boxes.sim);
    AddBoxes(list, "vantrel-ftdi", ExtcapSource::Ftdi, boxes.ftdi);
    if (d2xxLoadable) {
        AddBoxes(list, "vantrel-d2xx", ExtcapSource::D2xx, boxes.d2xx);
    }
    list.push_back({"vantrel-tap", ExtcapSource::Tap, {}});
    list.push_back({"vantrel-relay", ExtcapSource::Relay, {}});
    return list;
}

std::optional<ExtcapInterface> FindInterface(std::string_view value, bool d2xxLoadable,
                                             const ExtcapBoxes& boxes) {
    const std::vector<ExtcapInterface> list = ListInterfaces(d2xxLoadable, boxes);
    // Should two entries share a name, the earlier one is taken.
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
