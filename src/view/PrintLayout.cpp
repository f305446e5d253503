#include "view/PrintLayout.h"

#include <algorithm>

int PrintLayout::FontPoints(int printableWidth, int gridWidthAtFontSize, int fontSize) {
    if (gridWidthAtFontSize <= 0 || printableWidth <= 0 || fontSize <= 0) {
        return 1;
    }
    const double points = static_cast<double>(printableWidth) / gridWidthAtFontSize * fontSize;
    return static_cast<int>(std::clamp(points, 1.0, 100000.0));
}

int PrintLayout::RowsPerPage(int printableHeight, int laneHeight, int rowHeight) {
    if (rowHeight <= 0) {
        return 1;
    }
    const std::int64_t rows = (static_cast<std::int64_t>(printableHeight) - laneHeight) / rowHeight;
    return static_cast<int>(std::clamp<std::int64_t>(rows, 1, 1'000'000));
}

std::int64_t PrintLayout::PageCount(std::int64_t rows, int rowsPerPage) {
    const std::int64_t perPage = std::max(rowsPerPage, 1);
    return std::max<std::int64_t>(1, (rows + perPage - 1) / perPage);
}

std::int64_t PrintLayout::FirstRow(std::int64_t page, int rowsPerPage) {
    return (std::max<std::int64_t>(page, 1) - 1) * std::max(rowsPerPage, 1);
}
