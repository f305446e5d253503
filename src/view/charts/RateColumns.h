#pragma once

#include "decode/overview/CaptureStatistics.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A span of the capture's time in seconds since its start, [from, to), to > from.
struct TimeWindow {
    double from = 0.0;
    double to = 1.0;
    [[nodiscard]] double Width() const { return to - from; }
    friend bool operator==(const TimeWindow&, const TimeWindow&) = default;
};

// The least and the most bytes per second of the seconds one pixel column covers; `any` false when the
// column lies wholly outside the capture.
struct RateColumn {
    std::uint64_t min = 0;
    std::uint64_t max = 0;
    bool any = false;
    friend bool operator==(const RateColumn&, const RateColumn&) = default;
};

// The bytes per second of direction `direction` (0 RXD, 1 TXD) of `seconds` (ascending, a second left out
// carried no byte) reduced to `columns` pixel columns over `window`: column c covers the time
// [from + c * w, from + (c + 1) * w), w = window width / columns, and takes every whole second that time
// touches, within [0, totalSeconds). One pass over the seconds in the window, whatever the zoom.
[[nodiscard]] std::vector<RateColumn> RateColumns(std::span<const CaptureStatistics::Second> seconds,
                                                  std::size_t direction, std::uint64_t totalSeconds,
                                                  TimeWindow window, int columns);

// The time at pixel x of a plot `width` pixels wide from `left` that shows `window` (clamped into it).
[[nodiscard]] double TimeAtPixel(double x, double left, double width, TimeWindow window);
// The pixel of `time` in that plot.
[[nodiscard]] double PixelOfTime(double time, double left, double width, TimeWindow window);
// The word a click at `time` goes to: the first byte of that second or, in a quiet second, of the next
// second that carried bytes; past the last traffic, the first byte of its second; none without traffic.
[[nodiscard]] std::optional<std::uint64_t> WordAtTime(std::span<const CaptureStatistics::Second> seconds,
                                                      double time);

// `window` zoomed by `factor` (below 1 zooms in) around `at`, which keeps its place in it; kept within
// `limits` and at least `narrowest` wide (or as wide as the limits when they are narrower).
[[nodiscard]] TimeWindow ZoomAround(TimeWindow window, double at, double factor, TimeWindow limits,
                                    double narrowest);
// The window from a to b (in either order), kept as ZoomAround keeps it.
[[nodiscard]] TimeWindow WindowBetween(double a, double b, TimeWindow limits, double narrowest);
// Seconds between the time axis' ticks: the least of 1, 2, 5, 10, 15, 30 s, 1, 2, 5, 10, 15, 30 min,
// 1, 2, 3, 6, 12 h, days, that puts at most `most` ticks into `width` seconds.
[[nodiscard]] double TimeTickStep(double width, int most);
