#include "decode/overview/CaptureStatistics.h"

#include "CaptureBuilder.h"

#include <gtest/gtest.h>

namespace {

// 10000 baud, 10 bits: one character takes exactly 1 ms.
constexpr LineTiming kMillisecondCharacters{10000, 10};

// Worked by hand: A at 0 ms, B at 1, x at 1 (RXD runs beside TXD), a pause of 1500 ms from 2, C at 1502,
// pauses of 0 and 3 ms from 1503, y at 1506, z at 1507, the last character ending at 1508 ms.
CaptureBuilder HandCapture() {
    CaptureBuilder b;
    b.Tx({'A', 'B'}, CW_CTS).Rx({'x'}, CW_P).Idle(1500).Tx({'C'}, CW_F | CW_CTS | CW_DTR).Idle(0).Idle(3);
    b.Rx({'y'}, CW_MARK).Rx({'z'});
    return b;
}

TEST(CaptureStatisticsTest, WholeCaptureWorkedByHand) {
    const WordStore store = HandCapture().Store();
    const CaptureStatistics s = ComputeStatistics(store, 0, store.size(), kMillisecondCharacters);
    EXPECT_EQ(s.counts.words, 9U);
    EXPECT_EQ(s.counts.bytes, (std::array<std::uint64_t, 2>{3, 3}));
    EXPECT_EQ(s.counts.idleWords, 3U);
    EXPECT_EQ(s.counts.parity, (std::array<std::uint64_t, 2>{1, 0}));
    EXPECT_EQ(s.counts.framing, (std::array<std::uint64_t, 2>{0, 1}));
    // CTS drops at x, rises at C and drops at y; DTR rises at C and drops at y.
    EXPECT_EQ(s.counts.lineChanges, (std::array<std::uint64_t, 5>{3, 2, 0, 0, 0}));
    EXPECT_EQ(s.counts.marks, 1U);
    EXPECT_EQ(s.startMicroseconds, 0U);
    EXPECT_EQ(s.DurationMicroseconds(), 1508000U);
    EXPECT_EQ(s.busiest[0], (CaptureStatistics::Busiest{1, 2}));
    EXPECT_EQ(s.busiest[1], (CaptureStatistics::Busiest{0, 2}));
    ASSERT_EQ(s.perSecond.size(), 2U);
    EXPECT_EQ(s.perSecond[0], (CaptureStatistics::Second{0, {1, 2}, 0}));
    EXPECT_EQ(s.perSecond[1], (CaptureStatistics::Second{1, {2, 1}, 4}));
    std::array<std::uint64_t, CaptureStatistics::kIdleBuckets> idle{};
    idle[0] = 1;  // 0 ms
    idle[2] = 1;  // 3 ms in [2, 4)
    idle[11] = 1; // 1500 ms in [1024, 2048)
    EXPECT_EQ(s.idleHistogram, idle);
}

TEST(CaptureStatisticsTest, ARangeKeepsTheTimesAndLinesOfTheWordsBefore) {
    const WordStore store = HandCapture().Store();
    const CaptureStatistics s = ComputeStatistics(store, 4, 9, kMillisecondCharacters);
    EXPECT_EQ(s.counts.words, 5U);
    EXPECT_EQ(s.counts.bytes, (std::array<std::uint64_t, 2>{2, 1}));
    EXPECT_EQ(s.counts.lineChanges, (std::array<std::uint64_t, 5>{2, 2, 0, 0, 0}));
    EXPECT_EQ(s.startMicroseconds, 1502000U);
    EXPECT_EQ(s.DurationMicroseconds(), 6000U);

    const CaptureStatistics empty = ComputeStatistics(store, 20, 30, kMillisecondCharacters);
    EXPECT_EQ(empty.counts, OverviewCounts{});
    EXPECT_EQ(empty.DurationMicroseconds(), 0U);
    EXPECT_TRUE(empty.perSecond.empty());
}

TEST(CaptureStatisticsTest, IdleBucketsArePowersOfTwo) {
    const struct {
        std::uint32_t ms;
        std::size_t bucket;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {1023, 10}, {1024, 11}, {CW_IDLE_MASK, 24}};
    for (const auto& c : cases) {
        EXPECT_EQ(CaptureStatistics::IdleBucketOf(c.ms), c.bucket) << c.ms;
        EXPECT_LE(CaptureStatistics::IdleBucketFloor(c.bucket), c.ms) << c.ms;
    }
}

} // namespace
