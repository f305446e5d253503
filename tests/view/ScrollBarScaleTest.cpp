#include "view/ScrollBarScale.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

constexpr std::int64_t kIntMax = INT_MAX;

struct ScaleCase {
    const char* name;
    std::int64_t rows;
    bool scaled;
};

// Row counts around the int limit and far beyond it; the maximum position is the last row.
const ScaleCase kCases[] = {
    {"one row", 1, false},
    {"a hundred rows", 100, false},
    {"INT_MAX rows", kIntMax, false},
    {"INT_MAX+1 rows: the last row is INT_MAX", kIntMax + 1, false},
    {"INT_MAX+2 rows", kIntMax + 2, true},
    {"2^32 rows", std::int64_t{1} << 32, true},
    {"2^40 rows", std::int64_t{1} << 40, true},
    {"2^62 rows", std::int64_t{1} << 62, true},
    {"INT64_MAX rows", INT64_MAX, true},
};

// Values and rows to probe: both ends, their neighbours, the middle and a fixed spread between.
std::vector<std::int64_t> Probes(std::int64_t maximum, std::mt19937_64& random) {
    std::vector<std::int64_t> probes = {0, 1, 2, maximum / 3, maximum / 2, maximum - 2, maximum - 1, maximum};
    std::uniform_int_distribution<std::int64_t> any(0, maximum);
    for (int i = 0; i < 200; ++i) {
        probes.push_back(any(random));
    }
    std::erase_if(probes, [maximum](std::int64_t p) { return p < 0 || p > maximum; });
    std::sort(probes.begin(), probes.end());
    return probes;
}

// Runs `check` with every case, its last row and its scale, traced with the case's name.
template <typename Check> void ForEachCase(Check check) {
    for (const ScaleCase& c : kCases) {
        SCOPED_TRACE(c.name);
        check(c, c.rows - 1, ScrollBarScale(c.rows - 1));
    }
}

TEST(ScrollBarScaleTest, EndsAreExactAndEveryValueNamesARowOfItsOwn) {
    std::mt19937_64 random(13);
    ForEachCase([&](const ScaleCase& c, std::int64_t maximum, const ScrollBarScale& scale) {
        EXPECT_EQ(scale.IsScaled(), c.scaled);
        EXPECT_EQ(scale.BarMaximum(), std::min(maximum, kIntMax));
        EXPECT_EQ(scale.ValueOf(0), 0);
        EXPECT_EQ(scale.PositionOf(0), 0);
        EXPECT_EQ(scale.ValueOf(maximum), scale.BarMaximum());
        EXPECT_EQ(scale.PositionOf(scale.BarMaximum()), maximum);
        // Rows per value, the most that one value of the bar stands for.
        const std::int64_t span = c.scaled ? maximum / kIntMax + 1 : 1;
        std::int64_t previousRow = -1;
        for (const std::int64_t probe : Probes(scale.BarMaximum(), random)) {
            const auto value = static_cast<int>(probe);
            const std::int64_t row = scale.PositionOf(value);
            EXPECT_EQ(scale.ValueOf(row), value) << value;
            EXPECT_GE(row, previousRow) << value;
            previousRow = row;
            if (value < scale.BarMaximum()) {
                const std::int64_t next = scale.PositionOf(value + 1);
                EXPECT_GT(next, row) << value;
                EXPECT_LE(next - row, span) << value;
                EXPECT_EQ(scale.ValueOf(next - 1), value) << value;
            }
        }
    });
}

TEST(ScrollBarScaleTest, RowsMapMonotonicallyAndBackWithinTheirValuesSpan) {
    std::mt19937_64 random(31);
    ForEachCase([&](const ScaleCase& c, std::int64_t maximum, const ScrollBarScale& scale) {
        int previousValue = 0;
        for (const std::int64_t row : Probes(maximum, random)) {
            const int value = scale.ValueOf(row);
            EXPECT_GE(value, previousValue) << row;
            previousValue = value;
            const std::int64_t first = scale.PositionOf(value);
            EXPECT_LE(first, row) << row;
            if (value < scale.BarMaximum()) {
                EXPECT_LT(row, scale.PositionOf(value + 1)) << row;
            }
            if (!c.scaled) {
                EXPECT_EQ(value, row);
                EXPECT_EQ(first, row);
            }
        }
    });
}

TEST(ScrollBarScaleTest, OutOfRangeInputsAreHeld) {
    ForEachCase([&](const ScaleCase& /*c*/, std::int64_t maximum, const ScrollBarScale& scale) {
        EXPECT_EQ(scale.ValueOf(-1), 0);
        EXPECT_EQ(scale.ValueOf(INT64_MIN), 0);
        EXPECT_EQ(scale.PositionOf(-1), 0);
        EXPECT_EQ(scale.PositionOf(INT_MIN), 0);
        if (maximum < INT64_MAX) {
            EXPECT_EQ(scale.ValueOf(maximum + 1), scale.BarMaximum());
        }
        EXPECT_EQ(scale.ValueOf(INT64_MAX), scale.BarMaximum());
        EXPECT_EQ(scale.PositionOf(INT_MAX), maximum);
    });
}

TEST(ScrollBarScaleTest, NothingToScrollIsTheOneValueZero) {
    for (const std::int64_t maximum : {std::int64_t{-1}, std::int64_t{0}, INT64_MIN}) {
        const ScrollBarScale scale(maximum);
        EXPECT_FALSE(scale.IsScaled());
        EXPECT_EQ(scale.BarMaximum(), 0);
        EXPECT_EQ(scale.ValueOf(5), 0);
        EXPECT_EQ(scale.PositionOf(5), 0);
        EXPECT_EQ(scale.PositionFor(0, 0), 0);
    }
}

TEST(ScrollBarScaleTest, ABarLeftAtTheValueOfTheViewKeepsTheView) {
    const std::int64_t maximum = (std::int64_t{1} << 40) - 1;
    const ScrollBarScale scale(maximum);
    const std::int64_t row = scale.PositionOf(1000) + 17; // within value 1000, not its first row
    ASSERT_EQ(scale.ValueOf(row), 1000);
    EXPECT_EQ(scale.PositionFor(1000, row), row);
    EXPECT_EQ(scale.PositionFor(1001, row), scale.PositionOf(1001));
    EXPECT_EQ(scale.PositionFor(999, row), scale.PositionOf(999));
    EXPECT_EQ(scale.PositionFor(0, -1), 0); // a position outside the range is not kept
    EXPECT_EQ(scale.PositionFor(scale.BarMaximum(), maximum + 5), maximum);
}

TEST(ScrollBarScaleTest, ASmallLimitScalesASmallRange) {
    const ScrollBarScale scale(999, 10);
    EXPECT_TRUE(scale.IsScaled());
    EXPECT_EQ(scale.BarMaximum(), 10);
    const std::int64_t firstRows[] = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 999};
    for (int value = 0; value <= 10; ++value) {
        EXPECT_EQ(scale.PositionOf(value), firstRows[value]) << value;
    }
    EXPECT_EQ(scale.ValueOf(998), 9);
    EXPECT_EQ(ScrollBarScale(10, 10).IsScaled(), false);
    EXPECT_EQ(ScrollBarScale(5, 0).BarMaximum(), 1); // a limit below 1 is 1
}

} // namespace
