#include "view/charts/RateColumns.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using Second = CaptureStatistics::Second;

// The plain count: every second held densely, each column's seconds looked at one by one.
std::vector<RateColumn> Plainly(const std::vector<Second>& seconds, std::size_t d, std::uint64_t total,
                                TimeWindow window, int columns) {
    std::vector<std::uint64_t> dense(total, 0);
    for (const Second& s : seconds) {
        dense[s.second] = s.bytes[d];
    }
    std::vector<RateColumn> out(static_cast<std::size_t>(columns));
    const double w = window.Width() / columns;
    for (int c = 0; c < columns; ++c) {
        const double x0 = window.from + w * c;
        const double x1 = window.from + w * (c + 1);
        RateColumn column{UINT64_MAX, 0, false};
        for (std::uint64_t s = 0; s < total; ++s) {
            // Second s is [s, s + 1): does it meet [x0, x1)?
            if (static_cast<double>(s) < x1 && static_cast<double>(s + 1) > x0) {
                column.any = true;
                column.min = std::min(column.min, dense[s]);
                column.max = std::max(column.max, dense[s]);
            }
        }
        out[static_cast<std::size_t>(c)] = column.any ? column : RateColumn{};
    }
    return out;
}

TEST(RateColumnsTest, EachColumnHoldsTheLeastAndMostOfTheSecondsItTouches) {
    // Seconds 3..9 busy, 10..19 quiet, a peak at 25, the last second 39.
    std::vector<Second> seconds;
    for (std::uint64_t s = 3; s < 10; ++s) {
        seconds.push_back({s, {s, 100 - s}, s * 10});
    }
    seconds.push_back({25, {500, 1}, 400});
    seconds.push_back({39, {2, 2}, 900});
    const std::uint64_t total = 40;
    struct Case {
        TimeWindow window;
        int columns;
    };
    // Zoomed out (several seconds a column), one a column, zoomed in (columns inside a second), a window
    // reaching past both ends of the capture, more columns than pixels of time.
    const Case cases[] = {{{0, 40}, 8},  {{0, 40}, 40},     {{3.5, 6.25}, 11},
                          {{-5, 50}, 7}, {{24.9, 25.3}, 3}, {{0, 40}, 13}};
    for (const Case& c : cases) {
        for (std::size_t d = 0; d < 2; ++d) {
            EXPECT_EQ(RateColumns(seconds, d, total, c.window, c.columns),
                      Plainly(seconds, d, total, c.window, c.columns))
                << c.window.from << ".." << c.window.to << " / " << c.columns << " direction " << d;
        }
    }
    // Quiet seconds beside busy ones take the least to 0; the peak shows in whatever column holds it.
    const std::vector<RateColumn> four = RateColumns(seconds, 0, total, {0, 40}, 4);
    EXPECT_EQ(four[0], (RateColumn{0, 9, true}));
    EXPECT_EQ(four[2], (RateColumn{0, 500, true}));
    EXPECT_TRUE(RateColumns({}, 0, 0, {0, 1}, 5)[0] == RateColumn{});
    EXPECT_TRUE(RateColumns(seconds, 0, total, {0, 40}, 0).empty());
}

TEST(RateColumnsTest, AMillionSecondsReduceToThePixelsAsThePlainCountDoes) {
    std::vector<Second> seconds;
    std::uint32_t x = 7;
    for (std::uint64_t s = 0; s < 1000000; ++s) {
        x = x * 1664525 + 1013904223;
        if ((x >> 28) != 0) {
            seconds.push_back({s, {x >> 20, (x >> 8) & 0xFFF}, s});
        }
    }
    const std::vector<RateColumn> columns = RateColumns(seconds, 1, 1000000, {0, 1000000}, 800);
    ASSERT_EQ(columns.size(), 800U);
    // Spot checks against the seconds themselves.
    for (const std::size_t c : {std::size_t{0}, std::size_t{399}, std::size_t{799}}) {
        std::uint64_t most = 0;
        for (const Second& s : seconds) {
            if (s.second >= c * 1250 && s.second < (c + 1) * 1250) {
                most = std::max(most, s.bytes[1]);
            }
        }
        EXPECT_EQ(columns[c].max, most) << c;
        EXPECT_EQ(columns[c].min, 0U) << c; // some second of 1250 was left out
    }
}

TEST(RateColumnsTest, PixelsTimesAndWordsMapBothWays) {
    const TimeWindow window{100, 300};
    EXPECT_DOUBLE_EQ(TimeAtPixel(10, 10, 400, window), 100.0);
    EXPECT_DOUBLE_EQ(TimeAtPixel(210, 10, 400, window), 200.0);
    EXPECT_DOUBLE_EQ(TimeAtPixel(-50, 10, 400, window), 100.0);
    EXPECT_DOUBLE_EQ(TimeAtPixel(900, 10, 400, window), 300.0);
    for (const double t : {100.0, 150.5, 299.0}) {
        EXPECT_NEAR(TimeAtPixel(PixelOfTime(t, 10, 400, window), 10, 400, window), t, 1e-9);
    }
    const std::vector<Second> seconds{{2, {1, 0}, 40}, {3, {0, 4}, 41}, {7, {1, 1}, 90}};
    struct Case {
        double time;
        std::optional<std::uint64_t> word;
    };
    // In a busy second its first byte; in a quiet one the next busy second's; past the end the last's.
    const Case cases[] = {{0.0, 40}, {2.0, 40}, {2.99, 40},  {3.0, 41},
                          {4.5, 90}, {7.9, 90}, {100.0, 90}, {-3.0, 40}};
    for (const Case& c : cases) {
        EXPECT_EQ(WordAtTime(seconds, c.time), c.word) << c.time;
    }
    EXPECT_EQ(WordAtTime({}, 5.0), std::nullopt);
}

TEST(RateColumnsTest, ZoomKeepsThePointUnderThePointerWithinTheCaptureAndTheNarrowest) {
    const TimeWindow limits{0, 1000};
    const TimeWindow in = ZoomAround(limits, 250, 0.5, limits, 10);
    EXPECT_DOUBLE_EQ(in.Width(), 500.0);
    // 250 stays a quarter of the way in.
    EXPECT_DOUBLE_EQ((250 - in.from) / in.Width(), 0.25);
    EXPECT_EQ(ZoomAround(in, 250, 4.0, limits, 10), limits);
    const TimeWindow edge = ZoomAround({900, 1000}, 990, 1.5, limits, 10);
    EXPECT_DOUBLE_EQ(edge.to, 1000.0);
    EXPECT_DOUBLE_EQ(edge.Width(), 150.0);
    EXPECT_DOUBLE_EQ(ZoomAround({0, 20}, 5, 0.01, limits, 10).Width(), 10.0);
    // A capture shorter than the narrowest shows whole.
    EXPECT_EQ(ZoomAround({0, 3}, 1, 0.5, {0, 3}, 10), (TimeWindow{0, 3}));

    EXPECT_EQ(WindowBetween(700, 200, limits, 10), (TimeWindow{200, 700}));
    EXPECT_EQ(WindowBetween(500, 502, limits, 10), (TimeWindow{496, 506}));
    EXPECT_EQ(WindowBetween(-50, 2000, limits, 10), limits);
    EXPECT_EQ(WindowBetween(998, 999, limits, 10), (TimeWindow{990, 1000}));
}

TEST(RateColumnsTest, TimeTicksAreRoundSteps) {
    EXPECT_EQ(TimeTickStep(10, 10), 1.0);
    EXPECT_EQ(TimeTickStep(11, 10), 2.0);
    EXPECT_EQ(TimeTickStep(600, 8), 120.0);
    EXPECT_EQ(TimeTickStep(86400, 6), 21600.0);
    EXPECT_EQ(TimeTickStep(30 * 86400, 5), 8 * 86400.0);
}

} // namespace
