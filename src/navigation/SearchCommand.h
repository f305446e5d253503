#pragma once

#include "navigation/CursorJump.h"

#include <cstdint>
#include <optional>
#include <span>

class CVantrelDoc;
class INotFoundSignal;

// The cursor held inside the rows: a row below 0 becomes 0 and one past the end the last row; then a
// column below 0 becomes 0 and one past the row's end its last word. The document must have rows.
[[nodiscard]] Cell HoldCursor(const CVantrelDoc& doc, Cell cursor);

// Searches from the cursor word (never a candidate itself). With no cursor a forward search starts
// before the first word and a backward one from the first word of row 0.
// - empty pattern: nullopt, no beep;
// - document without rows: beep, nullopt;
// - hit: the hit's first word, reveal set;
// - nothing found: beep, the held cursor with reveal clear.
[[nodiscard]] std::optional<CursorJump> SearchFromCursor(const CVantrelDoc& doc, Cell cursor,
                                                         std::span<const std::uint8_t> pattern, bool backward,
                                                         INotFoundSignal& notFound);

// F3 / Shift+F3 and the end of the search dialog: the pattern of g_searchText and g_searchMode.
[[nodiscard]] std::optional<CursorJump> RunSearch(const CVantrelDoc& doc, Cell cursor, bool backward,
                                                  INotFoundSignal& notFound);
