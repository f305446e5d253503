#pragma once

#include "navigation/CursorJump.h"

#include <optional>

class CVantrelDoc;
class INotFoundSignal;

// Ctrl+B: flips the mark of the cursor word. False (nothing to repaint) with no cursor or a cursor
// outside the rows.
bool ToggleMarkAtCursor(CVantrelDoc& doc, Cell cursor);

// F6: the first mark after the cursor word, in row order, without wrapping. A cursor row outside the rows
// counts as row 0, so with no cursor a mark on the first word is found. Beeps when there is none.
// nullopt (nothing to do) also for a document without rows, silently.
[[nodiscard]] std::optional<CursorJump> NextMark(const CVantrelDoc& doc, Cell cursor,
                                                 INotFoundSignal& notFound);

// Shift+F6: the last mark before the cursor word, without wrapping. On the first word of row 0 it does
// nothing and does not beep; with no cursor it only beeps.
[[nodiscard]] std::optional<CursorJump> PrevMark(const CVantrelDoc& doc, Cell cursor,
                                                 INotFoundSignal& notFound);
