#pragma once

#include "decode/Frame.h"
#include "decode/FrameHead.h"
#include "decode/FramingOptions.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Which frames a list shows. The text is words separated by spaces, every one of which must hold:
//   tx, rx             the direction
//   err                frames with a problem (a frame still open at the end of the capture is none)
//   unit=N             Modbus unit address N (decimal or 0x hex)
//   fn=N               Modbus function N, its exception replies included (decimal or 0x hex)
//   rt>N               Modbus responses that came more than N ms (decimals allowed) after their request
//   "some text", word  the frame's summary contains the text (letter case ignored)
struct FrameFilter {
    std::optional<bool> txd;
    bool errorsOnly = false;
    std::optional<std::uint8_t> unit;
    std::optional<std::uint8_t> function;
    std::optional<double> responseAboveMs;
    std::string text; // lower case

    [[nodiscard]] bool Empty() const {
        return !txd && !errorsOnly && !unit && !function && !responseAboveMs && text.empty();
    }
    // The frame's bytes are needed to tell (unit, function, text).
    [[nodiscard]] bool NeedsBytes() const { return unit || function || !text.empty(); }
    // The frame's times are needed to tell (the response time).
    [[nodiscard]] bool NeedsTimes() const { return responseAboveMs.has_value(); }

    friend bool operator==(const FrameFilter&, const FrameFilter&) = default;
};

// A word of the filter that could not be read.
struct FrameFilterError {
    std::string word;
    // The message for the user, in Japanese or in English.
    [[nodiscard]] std::string Message(bool english = false) const;
};

[[nodiscard]] std::optional<FrameFilterError> ParseFrameFilter(std::string_view text, FrameFilter& filter);

// Whether `frame` (with its times where the filter needs them) of `protocol` passes; `bytes` are its bytes
// where the filter needs them.
[[nodiscard]] bool FrameMatches(const FrameFilter& filter, FrameProtocol protocol, const Frame& frame,
                                std::span<const std::uint8_t> bytes);
// Whether a frame with `head` passes the filter's unit and function (a head is known for Modbus only).
[[nodiscard]] bool HeadMatches(const FrameFilter& filter, const FrameHead& head);
