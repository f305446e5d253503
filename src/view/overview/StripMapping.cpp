#include "view/overview/StripMapping.h"

#include <algorithm>

namespace {

// value * a / b: rows stay below 2^40 (a capture of 2^44 bytes) and pixels below 2^20, so the product
// fits.
std::int64_t Scale(std::int64_t value, std::int64_t a, std::int64_t b) {
    return value * a / b;
}

} // namespace

RowSpan RowsOfPixel(int y, int height, std::int64_t rowCount) {
    if (height <= 0 || rowCount <= 0 || y < 0 || y >= height) {
        return {};
    }
    return {Scale(y, rowCount, height), Scale(y + 1, rowCount, height)};
}

int PixelOfRow(std::int64_t row, int height, std::int64_t rowCount) {
    if (height <= 0 || rowCount <= 0) {
        return 0;
    }
    row = std::clamp<std::int64_t>(row, 0, rowCount - 1);
    // The pixel y with y * rowCount / height <= row < (y + 1) * rowCount / height.
    std::int64_t y = Scale(row, height, rowCount);
    while (y + 1 < height && Scale(y + 1, rowCount, height) <= row) {
        ++y;
    }
    while (y > 0 && Scale(y, rowCount, height) > row) {
        --y;
    }
    return static_cast<int>(y);
}

std::int64_t RowOfClick(int y, int height, std::int64_t rowCount) {
    if (height <= 0 || rowCount <= 0) {
        return 0;
    }
    const int clamped = std::clamp(y, 0, height - 1);
    return std::clamp<std::int64_t>(RowsOfPixel(clamped, height, rowCount).first, 0, rowCount - 1);
}
