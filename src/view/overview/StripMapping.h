#pragma once

#include <cstdint>

// Display rows [first, last).
struct RowSpan {
    std::int64_t first = 0;
    std::int64_t last = 0;
    friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// How the overview strip lays `rowCount` display rows over its `height` pixel rows, top to bottom: pixel
// row y stands for rows [y * rowCount / height, (y + 1) * rowCount / height), so that every display row
// belongs to exactly one pixel row (with fewer rows than pixels, some pixel rows stand for none).
[[nodiscard]] RowSpan RowsOfPixel(int y, int height, std::int64_t rowCount);
// The pixel row that holds display row `row`.
[[nodiscard]] int PixelOfRow(std::int64_t row, int height, std::int64_t rowCount);
// The row a click or drag at pixel row y asks for: the first of its span, within the rows (0 for none).
[[nodiscard]] std::int64_t RowOfClick(int y, int height, std::int64_t rowCount);
