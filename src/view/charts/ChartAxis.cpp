/*
 * Works out where a chart's value ticks stand and how high a value reaches. LinearAxis and
 * LogarithmicAxis each build a ChartAxis from the largest value, and AxisFraction then places
 * values on it; its `logarithmic` flag has to match the function that built the axis.
 */
#include "view/charts/ChartAxis.h"

#include <algorithm>
#include <cmath>

ChartAxis LinearAxis(std::uint64_t max) {
    ChartAxis axis;
    if (max == 0) {
        axis.ticks = {0, 1};
        return axis;
    }
    // Tries 1, 2 and 5 times a growing power of ten until max / step falls below 5. For max = 23
    // the quotients are 23, 11 and 4, so the step is 5.
    std::uint64_t step = 1;
    for (std::uint64_t power = 1;; power *= 10) {
        const std::uint64_t candidates[] = {power, 2 * power, 5 * power};
        const auto* fit = std::find_if(std::begin(candidates), std::end(candidates),
                                       [max](std::uint64_t s) { return max / s < 5; });
        if (fit != std::end(candidates)) {
            step = *fit;
            break;
        }
    }
    // Rounds max up to a whole step: 23 becomes 25, with ticks at 0, 5, 10, 15, 20 and 25.
    axis.top = (max + step - 1) / step * step;
    for (std::uint64_t v = 0; v <= axis.top; v += step) {
        axis.ticks.push_back(v);
    }
    return axis;
}

ChartAxis LogarithmicAxis(std::uint64_t max) {
    ChartAxis axis;
    axis.ticks = {0, 1};
    // The second condition stops before the multiplication by ten could overflow. In that case max
    // itself becomes the top below, without a tick of its own.
    while (axis.top < max && axis.top <= UINT64_MAX / 10) {
        axis.top *= 10;
        axis.ticks.push_back(axis.top);
    }
    axis.top = std::max(axis.top, max);
    return axis;
}

double AxisFraction(const ChartAxis& axis, std::uint64_t value, bool logarithmic) {
    const std::uint64_t v = std::min(value, axis.top);
    if (axis.top == 0) {
        return 0.0;
    }
    if (logarithmic) {
        // log1p maps 0 to 0, where a plain logarithm has no value. With a top of 1000, a count of
        // 1 stands at about 0.10.
        return std::log1p(static_cast<double>(v)) / std::log1p(static_cast<double>(axis.top));
    }
    return static_cast<double>(v) / static_cast<double>(axis.top);
}
