/*
 * Turns a range of display rows into raw words by looking up where its two boundary rows start.
 */
#include "decode/overview/RowSpans.h"

#include "capture/CRowLayout.h"

#include <algorithm>

namespace {

std::uint64_t RowStart(const CRowLayout& layout, std::int64_t row, std::uint64_t rawCount) {
    if (row <= 0) {
        return 0;
    }
    if (row >= layout.RowCount()) {
        return rawCount;
    }
    return layout.RawIndexAt(row, 0);
}

} // namespace

RawSpan RawSpanOfRows(const CRowLayout& layout, std::int64_t rowFirst, std::int64_t rowLast,
                      std::uint64_t rawCount) {
    const std::uint64_t first = RowStart(layout, rowFirst, rawCount);
    // A rowLast before rowFirst gives an empty span at `first`, not one that runs backwards.
    return {first, std::max(first, RowStart(layout, rowLast, rawCount))};
}
