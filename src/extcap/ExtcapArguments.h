#pragma once

#include "capture/CMonitorSetting.h"
#include "decode/FramingOptions.h"

#include <optional>
#include <string>
#include <vector>

// The command line Wireshark gives the extcap program. Each option takes its value as `--name value` or
// `--name=value`.
struct ExtcapArguments {
    enum class Query { None, Interfaces, Dlts, Config, Capture, Help, Version };
    Query query = Query::None;
    std::string interface; // --extcap-interface
    std::string fifo;      // --fifo
    std::string captureFilter;
    CMonitorSetting setting;               // --baud, --data-bits, --parity, --stop-bits
    std::optional<FrameProtocol> protocol; // --protocol other than "none"
    std::string tapTxd, tapRxd;            // --tap-txd, --tap-rxd
    std::string relayPort, relayLink;      // --relay-port, --relay-link
};

struct ExtcapParse {
    ExtcapArguments arguments;
    std::string error; // for the user, in the language asked for; empty when the line was understood
};

[[nodiscard]] ExtcapParse ParseExtcapArguments(const std::vector<std::string>& args, bool english);

// The language of the program's texts as gettext programs choose it (LANGUAGE, then LC_ALL, LC_MESSAGES,
// LANG): English only where that names English, Japanese everywhere else.
[[nodiscard]] bool EnglishFromEnvironment();
