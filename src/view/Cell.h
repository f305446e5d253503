#pragma once

#include <cstdint>

// A place in the display rows: a row and a word index within it. (-1, -1) is no place, as for a view
// without a cursor.
struct Cell {
    std::int64_t row = -1;
    std::int64_t column = -1;

    friend bool operator==(const Cell&, const Cell&) = default;
};
