#pragma once

#include "capture/CMonitorSetting.h"
#include "capture/LineTiming.h"

#include <cstdint>

// The two bytes the host sends the box: the configuration byte at Start, then the start byte from the
// reader. Both the program and the simulated boxes read them from here (header only: the boxes do not
// link the device layer).

// The configuration byte: the tapped line's framing.
inline constexpr std::uint8_t kConfigSpeedCode = 0x0F;     // bits 0-3: an index of kSpeedCodes
inline constexpr std::uint8_t kConfigOddParity = 0x10;     // Parity 1
inline constexpr std::uint8_t kConfigEvenParity = 0x20;    // any other Parity but 0
inline constexpr std::uint8_t kConfigTwoStopBits = 0x40;   // StopBits 2
inline constexpr std::uint8_t kConfigSevenDataBits = 0x80; // DataLegth 7

// The byte that starts the stream of capture words; it cannot be taken for a speed-code-only
// configuration, since the host never sends speed code 15.
inline constexpr std::uint8_t kStartByte = 0x0F;

// The configuration byte of `setting`. Speeds outside the table give code 0.
[[nodiscard]] std::uint8_t MakeConfigByte(const CMonitorSetting& setting);

// The speed that the configuration byte names; codes 13 to 15, which the host never sends, name the
// slowest.
[[nodiscard]] constexpr std::int32_t ConfigByteBaudRate(std::uint8_t config) {
    const unsigned code = config & kConfigSpeedCode;
    return code < kSpeedCodes.size() ? kSpeedCodes[code] : kSpeedCodes[0];
}
