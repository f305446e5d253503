#pragma once

#include "extcap/ExtcapInterface.h"

#include <string>
#include <vector>

// What the extcap program prints for Wireshark's questions, one line per item in Wireshark's extcap
// syntax. Texts are Japanese, or English when `english` is set.

// --extcap-interfaces: the program's version line, then one line per interface.
[[nodiscard]] std::string InterfacesAnswer(const std::vector<ExtcapInterface>& interfaces,
                                           const std::string& version, bool english);
// --extcap-dlts: the one link type, LINKTYPE_RTAC_SERIAL (250).
[[nodiscard]] std::string DltsAnswer(const ExtcapInterface& interface);
// --extcap-config: the line settings (speed, data bits, parity, stop bits), the framing rule for one
// record per frame, and the ports of a tap or a relay.
[[nodiscard]] std::string ConfigAnswer(const ExtcapInterface& interface, bool english);

// The speeds offered, as the monitor settings dialog offers them.
inline constexpr int kExtcapSpeeds[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
