#pragma once

#include "capture/CViewSetting.h"
#include "capture/CaptureWord.h"

#include <array>
#include <cstddef>
#include <cstdint>

// One control line the box reports: its label, its bit in a capture word, the view setting that gives it
// a lane, and its bit in the line byte of a pcap record (LINKTYPE_RTAC_SERIAL).
struct ControlLineInfo {
    ControlLine line;
    const char* label;
    CaptureWord mask;
    std::int32_t CViewSetting::*field;
    std::uint8_t pcapBit;
};

// The five lines in lane order, which is also the order of ControlLine.
inline constexpr std::array<ControlLineInfo, 5> kControlLines{{
    {ControlLine::Cts, "CTS", CW_CTS, &CViewSetting::Cts, 0x01},
    {ControlLine::Dtr, "DTR", CW_DTR, &CViewSetting::Dtr, 0x10},
    {ControlLine::Rtx, "RTX", CW_RTX, &CViewSetting::Rtx, 0x08},
    {ControlLine::Dsr, "DSR", CW_DSR, &CViewSetting::Dsr, 0x04},
    {ControlLine::Cdc, "CDC", CW_CDC, &CViewSetting::Cdc, 0x02},
}};
static_assert(
    [] {
        for (std::size_t i = 0; i < kControlLines.size(); ++i) {
            if (static_cast<std::size_t>(kControlLines[i].line) != i) {
                return false;
            }
        }
        return true;
    }(),
    "LineInfo indexes the table by ControlLine");

[[nodiscard]] constexpr const ControlLineInfo& LineInfo(ControlLine line) {
    return kControlLines[static_cast<std::size_t>(line)];
}

[[nodiscard]] constexpr CaptureWord LineMask(ControlLine line) {
    return LineInfo(line).mask;
}

[[nodiscard]] constexpr int LineState(CaptureWord w, ControlLine line) {
    return (w & LineMask(line)) != 0 ? 1 : 0;
}
