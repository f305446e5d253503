#pragma once

#include <cstdint>

// How data bytes are shown: the values of the view setting ViewText. The setting stays a plain 32-bit
// field; a stored value outside these is kept as it is and shows data cells without text.
enum class DisplayCode : std::int32_t {
    Binary = 0,
    Hexadecimal = 1,
    Decimal = 2,
    Ascii = 3,
    Jis8 = 4,
    Ebcdic = 5,
    Ebcdik = 6,
};

// The display code a stored ViewText stands for, any value kept.
[[nodiscard]] constexpr DisplayCode DisplayCodeOf(std::int32_t viewText) {
    return static_cast<DisplayCode>(viewText);
}
// The ViewText that stores `code`.
[[nodiscard]] constexpr std::int32_t ViewTextOf(DisplayCode code) {
    return static_cast<std::int32_t>(code);
}
