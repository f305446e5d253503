#pragma once

#include "view/Cell.h"

// What a navigation command asks of the view: store `cursor`; when `reveal` is set, also scroll it into
// view and repaint (a hit), otherwise the cursor was only held inside the rows and nothing is repainted.
struct CursorJump {
    Cell cursor;
    bool reveal = false;

    friend bool operator==(const CursorJump&, const CursorJump&) = default;
};
