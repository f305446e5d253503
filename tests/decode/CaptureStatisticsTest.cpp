#include "decode/overview/CaptureStatistics.h"

#include "CaptureBuilder.h"
#include "decode/overview/CWordSummaries.h"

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

// A break is the byte 00 with F. F on another byte, P on 00, a plain 00, an idle-time word whose bits
// read as 00 with F and a word of no kind with those bits are none.
TEST(CaptureStatisticsTest, BreaksAreCountedPerDirectionAmongTheFramingErrors) {
    CaptureBuilder b;
    b.Tx({0x00}, CW_F).Rx({0x00}, CW_F).Tx({'A', 0x00}, CW_F).Rx({0x01}, CW_F).Rx({0x00}, CW_P);
    b.Rx({0x00}).Tx({0x00}, CW_P | CW_F).Word(CW_IDLE | CW_F).Word(CW_F);
    // Past a block, so that the summaries count the run of words as well as the words at the edges.
    for (std::uint64_t i = 0; i < CWordSummaries::kBlockWords; ++i) {
        b.Rx({static_cast<std::uint8_t>(i)}, i % 3 == 0 ? CW_F : 0);
    }
    const WordStore store = b.Store();
    const CaptureStatistics s = ComputeStatistics(store, 0, 9, kMillisecondCharacters);
    EXPECT_EQ(s.counts.breaks, (std::array<std::uint64_t, 2>{1, 3}));
    EXPECT_EQ(s.counts.framing, (std::array<std::uint64_t, 2>{2, 4}));
    EXPECT_EQ(s.counts.parity, (std::array<std::uint64_t, 2>{1, 1}));
    EXPECT_EQ(s.counts.Breaks(), 4U);

    // The 00 bytes of the long run come at every 256th, every third of them with F.
    const std::uint64_t runBreaks = (CWordSummaries::kBlockWords / 256 + 2) / 3;
    CWordSummaries summaries;
    EXPECT_TRUE(summaries.BuildSome(store, store.size()));
    EXPECT_EQ(summaries.Exact(store, 0, store.size()).breaks,
              (std::array<std::uint64_t, 2>{1 + runBreaks, 3}));
    EXPECT_EQ(summaries.Blocks(0, store.size()).breaks, (std::array<std::uint64_t, 2>{1 + runBreaks, 3}));
    EXPECT_EQ(summaries.Exact(store, 9, store.size()),
              ComputeStatistics(store, 9, store.size(), kMillisecondCharacters).counts);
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
