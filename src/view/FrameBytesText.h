#pragma once

#include "view/DisplayCode.h"
#include "view/DisplayCodes.h"

#include <QString>
#include <cstdint>
#include <span>

// A frame's bytes as one line of text in display code `code`, for the summary of the frames that carry
// no protocol (gap and lines): a character code's characters as the grid shows them, a control character
// by its name from the grid between ‹ and › (‹CR›‹LF›), a space as a space, a byte without a character as
// ·; the numeric codes' cells separated by spaces. At most kFrameTextBytes bytes, then "…".
[[nodiscard]] QString FrameBytesText(const CDisplayCodes& codes, DisplayCode code,
                                     std::span<const std::uint8_t> bytes);

inline constexpr std::size_t kFrameTextBytes = 64;
