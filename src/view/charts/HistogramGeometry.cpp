/*
 * Divides a plot area into equal columns and maps both ways between column index and pixels. Bar
 * builds on Column, and ColumnAt is the inverse used for hit testing.
 */
#include "view/charts/HistogramGeometry.h"

#include <algorithm>
#include <cmath>

QRectF HistogramGeometry::Column(std::size_t i) const {
    // Also catches count == 0, before the division below.
    if (i >= count) {
        return {};
    }
    const double width = plot.width() / static_cast<double>(count);
    return {plot.left() + width * static_cast<double>(i), plot.top(), width, plot.height()};
}

QRectF HistogramGeometry::Bar(std::size_t i, double fraction) const {
    const QRectF column = Column(i);
    if (column.isNull()) {
        return {};
    }
    // The gap shrinks with the column so that narrow bars keep three quarters of its width: a
    // column of 8 pixels gives a gap of 1 and a bar of 6, one of 40 a gap of 2 and a bar of 36.
    const double gap = std::min(2.0, column.width() / 8.0);
    const double height = column.height() * std::clamp(fraction, 0.0, 1.0);
    return {column.left() + gap, column.bottom() - height, column.width() - 2 * gap, height};
}

std::optional<std::size_t> HistogramGeometry::ColumnAt(QPointF point) const {
    if (count == 0 || point.x() < plot.left() || point.x() >= plot.right() || point.y() < plot.top() ||
        point.y() > plot.bottom()) {
        return std::nullopt;
    }
    const auto i = static_cast<std::size_t>(
        std::floor((point.x() - plot.left()) * static_cast<double>(count) / plot.width()));
    // Rounding just left of the right edge could yield `count` itself, so the index is held to the
    // last column.
    return std::min(i, count - 1);
}
