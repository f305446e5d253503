#pragma once

#include "view/Cell.h"

#include <QString>
#include <cstdint>
#include <optional>

class CVantrelDoc;

// The "go to word" entries. A word number is the raw index in decimal digits, below `count`.
[[nodiscard]] std::optional<std::uint64_t> ParseWordIndex(const QString& text, std::uint64_t count);
// A time from the start of the capture, as seconds ("12", "12.5") or as minutes and seconds ("2:03.5")
// or hours, minutes and seconds ("1:02:03.250"), in microseconds; decimals beyond the sixth are dropped.
[[nodiscard]] std::optional<std::uint64_t> ParseTime(const QString& text);

// Where the cursor goes for raw word `raw`: its cell, or for a word the rows leave out (an idle time while
// idle times are hidden) the next word shown, or the last one before it. nullopt when there are no rows.
[[nodiscard]] std::optional<Cell> CursorOfRawWord(const CVantrelDoc& doc, std::uint64_t raw);
