#pragma once

#include <QString>
#include <cstdint>
#include <vector>

enum class SearchMode { Text, Decimal, Hexadecimal, None };

// The last accepted search request, kept for F3 and Shift+F3 until the program ends.
extern QString g_searchText;
extern SearchMode g_searchMode;

// The bytes to look for: text gives the low 8 bits of each UTF-16 code unit (no code page); decimal and
// hexadecimal give one byte, the number read from the leading digits cut to 8 bits (0 when no digit can
// be read). Empty for an empty text and for mode None.
[[nodiscard]] std::vector<std::uint8_t> BuildPattern(const QString& text, SearchMode mode);
