#pragma once

#include <cstdint>
#include <string>

// One 32-bit event reported by the monitor box. Bits outside the named fields are never tested and
// pass through untouched.
using CaptureWord = std::uint32_t;

inline constexpr CaptureWord CW_BYTE_MASK = 0x000000FF;
inline constexpr CaptureWord CW_CDC = 0x00000200;
inline constexpr CaptureWord CW_DSR = 0x00000400;
inline constexpr CaptureWord CW_RTX = 0x00000800;
inline constexpr CaptureWord CW_DTR = 0x00001000;
inline constexpr CaptureWord CW_CTS = 0x00002000;
inline constexpr CaptureWord CW_LINE_MASK = 0x00003E00;
inline constexpr CaptureWord CW_F = 0x00200000;
inline constexpr CaptureWord CW_P = 0x00400000;
inline constexpr CaptureWord CW_TXD = 0x00800000;
inline constexpr CaptureWord CW_DATA = 0x02000000;
inline constexpr CaptureWord CW_IDLE = 0x04000000;
inline constexpr CaptureWord CW_IDLE_MASK = 0x00FFFFFF;
inline constexpr CaptureWord CW_MARK = 0x10000000;

enum class ControlLine { Cts, Dtr, Rtx, Dsr, Cdc };

[[nodiscard]] constexpr bool IsDataWord(CaptureWord w) {
    return (w & CW_DATA) != 0;
}
// Callers that draw or search test IsDataWord first: a word with both kind flags is a data word.
[[nodiscard]] constexpr bool IsIdleWord(CaptureWord w) {
    return (w & CW_IDLE) != 0;
}
[[nodiscard]] constexpr std::uint8_t DataByte(CaptureWord w) {
    return static_cast<std::uint8_t>(w & CW_BYTE_MASK);
}
[[nodiscard]] constexpr bool IsTxd(CaptureWord w) {
    return (w & CW_TXD) != 0;
}
[[nodiscard]] constexpr std::uint32_t IdleMilliseconds(CaptureWord w) {
    return w & CW_IDLE_MASK;
}
[[nodiscard]] constexpr bool IsMarked(CaptureWord w) {
    return (w & CW_MARK) != 0;
}
[[nodiscard]] constexpr CaptureWord WithMark(CaptureWord w) {
    return w | CW_MARK;
}
[[nodiscard]] constexpr CaptureWord WithoutMark(CaptureWord w) {
    return w & ~CW_MARK;
}
// True when the word takes a column in a display row (a data word or an idle-time word).
[[nodiscard]] constexpr bool TakesColumn(CaptureWord w) {
    return (w & (CW_DATA | CW_IDLE)) != 0;
}

// A break: the word format has no flag of its own for one, the box's receiver reports it as the byte
// 0x00 with the framing flag. Such a word is a break and not a framing error of a byte.
[[nodiscard]] constexpr bool IsBreak(CaptureWord w) {
    return IsDataWord(w) && (w & CW_F) != 0 && DataByte(w) == 0;
}
// A framing error of a byte other than a break.
[[nodiscard]] constexpr bool IsFramingError(CaptureWord w) {
    return IsDataWord(w) && (w & CW_F) != 0 && DataByte(w) != 0;
}

// "P" wins over "F"; nullptr when the byte carries no flag.
[[nodiscard]] constexpr const char* FlagLetter(CaptureWord w) {
    if ((w & CW_P) != 0) {
        return "P";
    }
    if ((w & CW_F) != 0) {
        return "F";
    }
    return nullptr;
}

// "N\nmsec" up to 1000 ms, seconds with three decimals "S.mmm\nsec" above; a decimal point in every
// locale.
[[nodiscard]] std::string IdleTimeText(CaptureWord w);
