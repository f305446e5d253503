#pragma once

#include <cstdint>

// Raw words [first, last], both included: a selection of the grid.
struct RawRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;

    friend bool operator==(const RawRange&, const RawRange&) = default;
};

// A found byte sequence shown in the grid: the data words of one direction in [first, last].
struct WordHighlight {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    bool txd = false;

    friend bool operator==(const WordHighlight&, const WordHighlight&) = default;
};

// How a cell is shaded over its own colours.
enum class CellShade { None, Selected, Hit };
