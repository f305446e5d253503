#pragma once

#include <cstdint>

// A position in the display rows: row and word index within it. (-1, -1) is "no cursor".
struct CursorPos {
    std::int64_t row = -1;
    std::int64_t column = -1;

    friend bool operator==(const CursorPos&, const CursorPos&) = default;
};

// What a navigation command asks of the view: store `cursor`; when `reveal` is set, also scroll it into
// view and repaint (a hit), otherwise the cursor was only held inside the rows and nothing is repainted.
struct CursorJump {
    CursorPos cursor;
    bool reveal = false;

    friend bool operator==(const CursorJump&, const CursorJump&) = default;
};
