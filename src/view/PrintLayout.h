#pragma once

#include <cstdint>

// How a capture is cut into printed pages. The font is scaled so that the grid (row header plus Cols
// cells) fills the printable width; each page holds as many whole display rows as fit below its column
// header, and at least one.
class PrintLayout {
public:
    // The print font size: printable width / grid width at fontSize, times fontSize, truncated; at
    // least 1 point so that a page always shows something.
    [[nodiscard]] static int FontPoints(int printableWidth, int gridWidthAtFontSize, int fontSize);
    // Whole rows below the column header; a page too low for one row still prints one.
    [[nodiscard]] static int RowsPerPage(int printableHeight, int laneHeight, int rowHeight);
    // Pages needed for `rows` display rows; an empty capture still prints one page.
    [[nodiscard]] static std::int64_t PageCount(std::int64_t rows, int rowsPerPage);
    // The first display row of page `page` (counted from 1).
    [[nodiscard]] static std::int64_t FirstRow(std::int64_t page, int rowsPerPage);
};
