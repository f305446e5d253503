/*
 * Reduces per-second byte counts to pixel columns and does the arithmetic for zooming, clicking
 * and labelling a time plot. The functions keep no state: the caller passes in the window and
 * takes back a new one. The searches by second rely on the list being ascending.
 */
#include "view/charts/RateColumns.h"

#include <algorithm>
#include <cmath>

namespace {

bool BeforeSecond(const CaptureStatistics::Second& s, std::uint64_t second) {
    return s.second < second;
}

} // namespace

std::vector<RateColumn> RateColumns(std::span<const CaptureStatistics::Second> seconds, std::size_t direction,
                                    std::uint64_t totalSeconds, TimeWindow window, int columns) {
    // One entry per pixel column even on the early returns; entries not filled in keep `any`
    // false.
    std::vector<RateColumn> out(static_cast<std::size_t>(std::max(columns, 0)));
    if (out.empty() || totalSeconds == 0 || window.Width() <= 0.0) {
        return out;
    }
    const double w = window.Width() / static_cast<double>(columns);
    const double total = static_cast<double>(totalSeconds);
    auto it = seconds.begin();
    for (std::size_t c = 0; c < out.size(); ++c) {
        const double x0 = std::max(window.from + w * static_cast<double>(c), 0.0);
        const double x1 = std::min(window.from + w * static_cast<double>(c + 1), total);
        if (x1 <= x0) {
            continue;
        }
        // Seconds [first, last] touch the column's time.
        const auto first = static_cast<std::uint64_t>(std::floor(x0));
        // x1 is exclusive, hence the ceiling less one. With w = 2.5, column 0 covers 0 to 2.5 and
        // takes seconds 0 to 2; column 1 covers 2.5 to 5 and takes seconds 2 to 4, so second 2
        // counts in both.
        const auto last = std::min(static_cast<std::uint64_t>(std::ceil(x1)) - 1, totalSeconds - 1);
        // The search resumes at the previous column's first entry, as `first` never decreases from
        // column to column.
        it = std::lower_bound(it, seconds.end(), first, BeforeSecond);
        // A column narrower than a second shares it with its neighbour: it may not move past it.
        auto end = it;
        std::uint64_t present = 0;
        RateColumn column{UINT64_MAX, 0, true};
        for (; end != seconds.end() && end->second <= last; ++end) {
            column.min = std::min(column.min, end->bytes[direction]);
            column.max = std::max(column.max, end->bytes[direction]);
            ++present;
        }
        // A second missing from the list carried nothing, so the minimum drops to 0. This also
        // replaces the UINT64_MAX start value when no second was found.
        if (present < last - first + 1) {
            column.min = 0;
        }
        out[c] = column;
    }
    return out;
}

double TimeAtPixel(double x, double left, double width, TimeWindow window) {
    // A width below 1 counts as 1, which avoids dividing by zero in a collapsed plot.
    const double t = window.from + (x - left) / std::max(width, 1.0) * window.Width();
    return std::clamp(t, window.from, window.to);
}

// Not clamped: a time outside the window gives a pixel outside the plot. The window must have a
// width other than zero.
double PixelOfTime(double time, double left, double width, TimeWindow window) {
    return left + (time - window.from) / window.Width() * width;
}

std::optional<std::uint64_t> WordAtTime(std::span<const CaptureStatistics::Second> seconds, double time) {
    if (seconds.empty()) {
        return std::nullopt;
    }
    const auto second = static_cast<std::uint64_t>(std::max(time, 0.0));
    const auto it = std::lower_bound(seconds.begin(), seconds.end(), second, BeforeSecond);
    // Past the last entry the search finds nothing, so the last second with traffic answers.
    return (it == seconds.end() ? seconds.back() : *it).firstWord;
}

TimeWindow ZoomAround(TimeWindow window, double at, double factor, TimeWindow limits, double narrowest) {
    const double width =
        std::clamp(window.Width() * factor, std::min(narrowest, limits.Width()), limits.Width());
    const double share =
        window.Width() > 0.0 ? std::clamp((at - window.from) / window.Width(), 0.0, 1.0) : 0.5;
    // `share` is the place of `at` within the old window. Zooming 0 to 100 by 0.5 around 25 gives
    // share 0.25, width 50 and the window 12.5 to 62.5, where 25 is still a quarter in. Near the
    // limits the window is shifted inside them and `at` loses its place.
    const double from = std::clamp(at - share * width, limits.from, limits.to - width);
    return {from, from + width};
}

TimeWindow WindowBetween(double a, double b, TimeWindow limits, double narrowest) {
    const double width = std::clamp(std::abs(b - a), std::min(narrowest, limits.Width()), limits.Width());
    // A range that is too short grows evenly about its middle: 40 to 44 with a narrowest of 10
    // becomes 37 to 47, unless a limit pushes it aside.
    const double from = std::clamp((a + b - width) / 2.0, limits.from, limits.to - width);
    return {from, from + width};
}

double TimeTickStep(double width, int most) {
    static constexpr double kSteps[] = {1,   2,   5,    10,   15,   30,    60,    120,   300,
                                        600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
    for (const double step : kSteps) {
        // For 3600 seconds and at most 8 ticks, 300 would give 12 and 600 gives 6, so 600 is
        // taken.
        if (width / step <= most) {
            return step;
        }
    }
    // Beyond the table the step doubles from one day: ten days with at most 4 ticks gives a step
    // of 4 days.
    double days = 86400;
    while (width / days > most) {
        days *= 2;
    }
    return days;
}
