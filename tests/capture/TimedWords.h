/*
 * Supplies one sample character per direction, idle words and line timings to the time tests; a
 * data word without CW_TXD counts as RXD.
 */
#pragma once

#include "capture/CMonitorSetting.h"
#include "capture/CaptureWord.h"
#include "capture/LineTiming.h"

#include <cstdint>

// Words and line settings of the time estimate's tests.
inline constexpr CaptureWord kTx = CW_DATA | CW_TXD | 0x41;
inline constexpr CaptureWord kRx = CW_DATA | 0x42;

// The argument is not masked, so a value wider than CW_IDLE_MASK would set other bits of the word.
[[nodiscard]] inline CaptureWord Idle(std::uint32_t milliseconds) {
    return CW_IDLE | milliseconds;
}

[[nodiscard]] inline LineTiming Timing(std::int32_t baud, std::int32_t dataBits, std::int32_t parity,
                                       std::int32_t stopBits) {
    CMonitorSetting setting;
    setting.BaudRate = baud;
    setting.DataLegth = dataBits;
    setting.Parity = parity;
    setting.StopBits = stopBits;
    return LineTiming::FromSetting(setting);
}
