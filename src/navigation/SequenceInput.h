#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The entries of the byte-sequence find. nullopt for an entry that is no sequence (or is empty).
//
// Hexadecimal: bytes of one or two hexadecimal digits separated by blanks or commas ("0D 0A", "d,a");
// a longer group of an even number of digits is read two digits a byte ("0D0A").
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ParseHexSequence(const QString& text);
// Text: each character its byte: U+0000..U+00FF as that value, a half-width katakana as its JIS8 code
// (U+FF61..U+FF9F as A1..DF). \r, \n, \t, \\ and \xHH stand for CR, LF, TAB, a backslash and the byte
// HH. Other characters cannot be sent on the line as one byte and refuse the entry.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ParseTextSequence(const QString& text);
