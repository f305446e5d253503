#pragma once

#include <QRectF>
#include <cstddef>
#include <optional>

// The bars of a histogram inside its plot area: `count` equal columns side by side from the left, each
// bar a column less a small gap on either side, standing on the bottom edge.
struct HistogramGeometry {
    QRectF plot;
    std::size_t count = 0;

    // Column i of the plot area, the whole height (empty when i is out of range).
    [[nodiscard]] QRectF Column(std::size_t i) const;
    // The bar of column i whose height is `fraction` (0..1) of the plot's.
    [[nodiscard]] QRectF Bar(std::size_t i, double fraction) const;
    // The column under `point`, anywhere in its height, so that short bars are easy to hit; none outside
    // the plot area.
    [[nodiscard]] std::optional<std::size_t> ColumnAt(QPointF point) const;
};
