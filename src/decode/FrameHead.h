#pragma once

#include "capture/WordStore.h"
#include "decode/FrameEntry.h"
#include "decode/FramingOptions.h"

#include <cstdint>
#include <span>

// The address and function code a Modbus frame begins with (an ASCII frame's ":" and four hex digits),
// read without decoding the rest. The decoder keeps them beside each frame's index entry, so that a
// filter by unit or function reads no byte of the capture.
struct FrameHead {
    std::uint8_t unit = 0;
    std::uint8_t function = 0; // as sent: an exception keeps its 0x80 bit
    bool known = false;        // false: not Modbus, or the frame is too short or not hex there

    friend bool operator==(const FrameHead&, const FrameHead&) = default;
};

// The bytes of a Modbus ASCII head: ':' and two hex digits each for the unit and the function.
inline constexpr std::size_t kFrameHeadBytes = 5;

[[nodiscard]] FrameHead ReadFrameHead(FrameProtocol protocol, std::span<const std::uint8_t> bytes);
// The same from the frame's first data words in the capture.
[[nodiscard]] FrameHead ReadFrameHead(FrameProtocol protocol, const WordStore& words,
                                      const FrameEntry& entry);
