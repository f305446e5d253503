#pragma once

#include "capture/LineTiming.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rule that cuts a capture into frames.
enum class FrameProtocol : std::uint8_t { Gap, Lines, ModbusRtu, ModbusAscii, Nmea };

struct FrameProtocolInfo {
    FrameProtocol protocol;
    const char* name; // as on the command line
    std::uint32_t maxBytes;
};
// Every framing rule, in the order menus and help list them.
inline constexpr std::array<FrameProtocolInfo, 5> kFrameProtocols{{
    {FrameProtocol::Gap, "gap", 0xFFFF},
    {FrameProtocol::Lines, "lines", 0xFFFF},
    {FrameProtocol::ModbusRtu, "modbus-rtu", 256},
    {FrameProtocol::ModbusAscii, "modbus-ascii", 513},
    {FrameProtocol::Nmea, "nmea", 82},
}};
[[nodiscard]] const FrameProtocolInfo& ProtocolInfo(FrameProtocol protocol);
[[nodiscard]] bool IsModbus(FrameProtocol protocol);

inline constexpr std::uint32_t kDefaultGapMilliseconds = 10;
inline constexpr std::uint32_t kMaxGapMilliseconds = 0xFFFFFF; // the largest idle time a word holds
inline constexpr std::size_t kMaxTerminatorBytes = 16;

// CR LF, the default terminator of the lines rule.
[[nodiscard]] std::vector<std::uint8_t> CrLf();

struct FramingOptions {
    FrameProtocol protocol = FrameProtocol::Gap;
    std::uint32_t gapMilliseconds =
        kDefaultGapMilliseconds;                   // gap: an idle time of at least this ends a frame
    std::vector<std::uint8_t> terminator = CrLf(); // lines: the bytes that end a frame
    LineTiming timing;                             // the line's speed and character length
};

// A bad option value, for the command line to tell.
struct FramingOptionError {
    enum class Code : std::uint8_t {
        UnknownProtocol,    // value: the name given
        GapNotNumber,       // value: the text given
        GapZero,            // a gap of 0 ms
        GapTooLarge,        // value: the text given (over 16,777,215 ms)
        TerminatorEmpty,    // nothing given
        TerminatorBadDigit, // value: the text given
        TerminatorOddDigits,
        TerminatorTooLong, // more than kMaxTerminatorBytes bytes
    };
    Code code;
    std::string value;

    // The message for the user, in Japanese or in English.
    [[nodiscard]] std::string Message(bool english = false) const;
};

// "gap", "lines", "modbus-rtu", "modbus-ascii" or "nmea" (letter case ignored).
[[nodiscard]] std::optional<FramingOptionError> ParseProtocol(std::string_view text, FrameProtocol& protocol);
// A whole number of milliseconds, 1 to 16,777,215.
[[nodiscard]] std::optional<FramingOptionError> ParseGap(std::string_view text, std::uint32_t& milliseconds);
// "CRLF", "CR", "LF" (also "CR LF"), or hexadecimal bytes: "0D0A", "0d 0a", "0x03", "10,03"; at most 16
// bytes.
[[nodiscard]] std::optional<FramingOptionError> ParseTerminator(std::string_view text,
                                                                std::vector<std::uint8_t>& bytes);
