#pragma once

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
    // The box to open; empty: the first one (device 0). Filled once boxes are chosen by serial number.
    std::string serial;
};

// Every interface: the simulated box, the box through libftdi, the box through the vendor's D2XX library
// where that library can be loaded, the tap and the relay.
[[nodiscard]] std::vector<ExtcapInterface> ListInterfaces(bool d2xxLoadable);
// The interface called `value`; none when no interface has that name.
[[nodiscard]] std::optional<ExtcapInterface> FindInterface(std::string_view value, bool d2xxLoadable);
// The --driver name of the source ("" for the vendor's library).
[[nodiscard]] const char* DriverName(ExtcapSource source);
