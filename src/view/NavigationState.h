#pragma once

#include "view/Cell.h"

#include <cstdint>

// Where the view looks and where its cursor stands, in display rows and words, never pixels.
struct NavigationState {
    std::int64_t topRow = 0; // first display row below the column header
    int firstColumn = 0;     // word index drawn in the first cell of every row
    Cell cursor;             // (-1, -1): no cursor
    int visibleRows = 1;     // whole rows per page, as last computed
    int visibleColumns = 1;  // whole cells per page, as last computed

    [[nodiscard]] bool HasCursor() const { return cursor.row >= 0 && cursor.column >= 0; }
};

enum class ScrollBarKind { Vertical, Horizontal };

// Scroll requests, numbered as the classic scroll bar notifications.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_BOTTOM = 7;

// The six keys that move the view or the cursor.
enum class NavKey { PageUp, PageDown, Left, Right, Up, Down };

// Further cursor keys: Home and End (the cursor row's first and last word), Ctrl+Home and Ctrl+End (the
// capture's first and last word).
enum class JumpKey { RowStart, RowEnd, CaptureStart, CaptureEnd };
