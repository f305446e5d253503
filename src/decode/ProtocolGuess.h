#pragma once

#include "capture/WordStore.h"
#include "decode/FramingOptions.h"

#include <cstdint>
#include <optional>

// Which protocol a capture seems to speak: its first frames cut by each rule with a check sum (Modbus RTU,
// Modbus ASCII, NMEA 0183), the rule whose checks pass for nearly all of them. Only a hint for the user;
// nothing switches by itself.
struct ProtocolGuess {
    FrameProtocol protocol = FrameProtocol::ModbusRtu;
    std::uint64_t frames = 0; // frames looked at
    std::uint64_t passed = 0; // of those, the ones whose checks passed
};

// The words a guess looks at, at most, and the frames of those.
inline constexpr std::uint64_t kGuessWords = 4096;
inline constexpr std::uint64_t kGuessFrames = 200;
// Fewer frames than this tell nothing.
inline constexpr std::uint64_t kGuessMinFrames = 8;

// The guess over words [first, first + kGuessWords) (fewer where the capture ends), with `line`'s timing
// for the silences of Modbus RTU; none when no rule, or more than one, fits.
[[nodiscard]] std::optional<ProtocolGuess> GuessProtocol(const WordStore& words, std::uint64_t first,
                                                         const LineTiming& line);
