#pragma once

#include "decode/FrameEntry.h"
#include "decode/FramingOptions.h"

#include <cstdint>
#include <span>
#include <string>

// A short readable decode of a frame's bytes by its protocol: the Modbus function and its fields, the NMEA
// sentence with its fields, or the text of a line or gap frame (bytes outside printable ASCII as '.').
[[nodiscard]] std::string FrameSummary(FrameProtocol protocol, std::span<const std::uint8_t> bytes,
                                       FrameRole role, std::uint16_t problems);
