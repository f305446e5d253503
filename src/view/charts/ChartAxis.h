#pragma once

#include <cstdint>
#include <vector>

// The value axis of a chart: from 0 to `top`, with the values that get a tick and a label.
struct ChartAxis {
    std::uint64_t top = 1;
    std::vector<std::uint64_t> ticks; // ascending, the first is 0
};

// A linear axis over [0, max]: ticks every 1, 2 or 5 times a power of ten, at most about five of them,
// the top a whole tick at or above max (1 for an empty chart).
[[nodiscard]] ChartAxis LinearAxis(std::uint64_t max);
// A logarithmic axis over [0, max]: ticks at 0, 1, 10, 100, ..., the top the first power of ten at or
// above max. Values are placed by log(1 + v), so that a count of 1 still shows.
[[nodiscard]] ChartAxis LogarithmicAxis(std::uint64_t max);
// Where `value` stands on the axis, 0 at the bottom and 1 at the top (clamped).
[[nodiscard]] double AxisFraction(const ChartAxis& axis, std::uint64_t value, bool logarithmic);
