#pragma once

#include <cstdint>

class CRowLayout;

// Raw words [first, last).
struct RawSpan {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    friend bool operator==(const RawSpan&, const RawSpan&) = default;
};

// The raw words display rows [rowFirst, rowLast) stand for, of a capture of `rawCount` words laid out by
// `layout`: from the first word of rowFirst (the capture's start for row 0) to the first word of rowLast
// (the capture's end past the last row). Idle-time words hidden between two rows belong to the later one.
[[nodiscard]] RawSpan RawSpanOfRows(const CRowLayout& layout, std::int64_t rowFirst, std::int64_t rowLast,
                                    std::uint64_t rawCount);
