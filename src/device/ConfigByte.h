#pragma once

#include "capture/CMonitorSetting.h"

#include <array>
#include <cstdint>

// The line speeds the box knows, indexed by their speed code.
inline constexpr std::array<std::int32_t, 13> kSpeedCodes{110,  150,   300,   600,   1200,  2400,  4800,
                                                          9600, 19200, 31250, 38400, 57600, 115200};

// The one byte that tells the box the tapped line's framing: speed code in bits 0-3, odd parity bit 4,
// other parity bit 5, two stop bits bit 6, seven data bits bit 7. Speeds outside the table give code 0.
[[nodiscard]] std::uint8_t MakeConfigByte(const CMonitorSetting& setting);
