#pragma once

#include "device/BoxList.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What an interface of ours reaches the line through.
enum class ExtcapSource { Sim, Ftdi, D2xx, Tap, Relay };

// One capture interface as Wireshark lists it.
struct ExtcapInterface {
    std::string value; // the name Wireshark passes back with --extcap-interface
    ExtcapSource source;
    // The box to open by its serial number; empty: the first one (device 0).
    std::string serial;
};

// The boxes each driver's device list shows.
struct ExtcapBoxes {
    std::vector<BoxInfo> sim;
    std::vector<BoxInfo> ftdi;
    std::vector<BoxInfo> d2xx;
};

// Every interface: the simulated box, the box through libftdi, the box through the vendor's D2XX library
// where that library can be loaded (each the first box its driver opens), the tap and the relay. Where a
// driver lists two boxes or more, each also has an interface of its own, named after its serial number
// ("vantrel-ftdi-FT12AB34").
[[nodiscard]] std::vector<ExtcapInterface> ListInterfaces(bool d2xxLoadable, const ExtcapBoxes& boxes = {});
// The interface called `value`; none when no interface has that name.
[[nodiscard]] std::optional<ExtcapInterface> FindInterface(std::string_view value, bool d2xxLoadable,
                                                           const ExtcapBoxes& boxes = {});
// The --driver name of the source ("" for the vendor's library).
[[nodiscard]] const char* DriverName(ExtcapSource source);
