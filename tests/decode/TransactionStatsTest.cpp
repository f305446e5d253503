// The transactions' statistics: per unit and function, the totals, percentiles and the histogram, over a
// whole capture, a range of it, and frames that come as the capture grows.
#include "decode/TransactionStats.h"

#include "DecodeFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// At 9600 baud an idle-time word of v ms between a request and its answer is a response time of exactly
// v ms (the pause begins when the request's last character ends).
//   0,1   unit 1 Read Holding Registers, answered after 5 ms
//   2,3   the same, after 7 ms
//   4,5   the same, an exception (Illegal Data Address) after 9 ms
//   6,7   unit 2 Read Coils, after 40 ms
//   8     unit 3 Read Holding Registers, never answered: a timeout when the next request comes
//   9,10  unit 2 Read Coils, an answer with a bad CRC after 3 ms
//   11    unit 1 Write Single Register, still waiting when the capture ends: no timeout (yet)
CaptureBuilder ModbusCapture() {
    CaptureBuilder c;
    for (const std::uint32_t ms : {5U, 7U}) {
        c.Tx(Rtu({0x01, 0x03, 0x00, 0x64, 0x00, 0x02})).Idle(ms);
        c.Rx(Rtu({0x01, 0x03, 0x04, 0x02, 0x2B, 0x00, 0x00})).Idle(20);
    }
    c.Tx(Rtu({0x01, 0x03, 0x00, 0x64, 0x00, 0x02})).Idle(9);
    c.Rx(Rtu({0x01, 0x83, 0x02})).Idle(20);
    c.Tx(Rtu({0x02, 0x01, 0x00, 0x00, 0x00, 0x08})).Idle(40);
    c.Rx(Rtu({0x02, 0x01, 0x01, 0x55})).Idle(20);
    c.Tx(Rtu({0x03, 0x03, 0x00, 0x00, 0x00, 0x01})).Idle(100);
    c.Tx(Rtu({0x02, 0x01, 0x00, 0x00, 0x00, 0x08})).Idle(3);
    std::vector<std::uint8_t> bad = Rtu({0x02, 0x01, 0x01, 0x55});
    bad.back() ^= 0xFF;
    c.Rx(bad).Idle(20);
    c.Tx(Rtu({0x01, 0x06, 0x00, 0x10, 0x00, 0x2A})).Idle(5);
    return c;
}

// A row's figures as one line: "requests responses exceptions timeouts crc | min median p99 max" (ms).
std::string Describe(const TransactionRow& row) {
    std::string line = std::to_string(row.requests) + " " + std::to_string(row.responses) + " " +
                       std::to_string(row.exceptions) + " " + std::to_string(row.timeouts) + " " +
                       std::to_string(row.crcErrors) + " |";
    const ResponseTimeFigures f = Figures(row.times);
    for (const auto& v : {f.min, f.median, f.p99, f.max}) {
        char text[32];
        std::snprintf(text, sizeof text, " %.2f", v ? *v / 1000.0 : -1.0);
        line += v ? text : " -";
    }
    return line;
}

struct Decoded {
    WordStore words;
    CFrameDecoder decoder{Options(FrameProtocol::ModbusRtu)};
    explicit Decoded(const CaptureBuilder& c) : words(c.Store()) { decoder.DecodeTo(words, words.size()); }
};

TEST(TransactionStatsTest, CountsEachUnitAndFunctionAndTheTotals) {
    Decoded d(ModbusCapture());
    ASSERT_EQ(Describe(d.decoder),
              (std::vector<std::string>{"8 ok request tx", "9 ok response rx <-0", "8 ok request tx",
                                        "9 ok response rx <-2", "8 ok request tx", "5 ok response rx <-4",
                                        "8 ok request tx", "6 ok response rx <-6", "8 timeout request tx",
                                        "8 ok request tx", "6 crc response rx <-9", "8 ok request tx"}));
    const TransactionStats s = ComputeTransactionStats(d.decoder, d.words);
    EXPECT_EQ(s.frames, 12U);
    EXPECT_EQ(s.errors, 2U) << "the timeout and the bad CRC";
    ASSERT_EQ(s.rows.size(), 4U);
    // In the order their first frame came.
    const std::vector<std::pair<int, int>> keys = {{1, 3}, {2, 1}, {3, 3}, {1, 6}};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(s.rows[i].unit, keys[i].first);
        EXPECT_EQ(s.rows[i].function, keys[i].second);
    }
    // p99 of 5, 7, 9 is at rank 0.99 * 2 = 1.98: 7 + 0.98 * 2 = 8.96; of 40, 3 at rank 0.99: 3 + 0.99 * 37.
    EXPECT_EQ(Describe(*s.Find(1, 3)), "3 3 1 0 0 | 5.00 7.00 8.96 9.00");
    EXPECT_EQ(Describe(*s.Find(1, 0x83)), "3 3 1 0 0 | 5.00 7.00 8.96 9.00")
        << "the exception bit is ignored";
    EXPECT_EQ(Describe(*s.Find(2, 1)), "2 2 0 0 1 | 3.00 21.50 39.63 40.00");
    EXPECT_EQ(Describe(*s.Find(3, 3)), "1 0 0 1 0 | - - - -");
    EXPECT_EQ(Describe(*s.Find(1, 6)), "1 0 0 0 0 | - - - -");
    EXPECT_EQ(s.Find(4, 3), nullptr);
    // The times 3, 5, 7, 9, 40: p99 at rank 3.96 = 9 + 0.96 * 31.
    EXPECT_EQ(Describe(s.total), "7 5 1 1 1 | 3.00 7.00 38.76 40.00");

    std::array<std::uint64_t, ResponseTimes::kBuckets> buckets{};
    buckets[5] = 1; // [2, 5) ms: 3
    buckets[6] = 3; // [5, 10) ms: 5, 7, 9
    buckets[8] = 1; // [20, 50) ms: 40
    EXPECT_EQ(s.total.times.histogram, buckets);
    buckets[6] = 0;
    EXPECT_EQ(s.Find(2, 1)->times.histogram, buckets);
}

TEST(TransactionStatsTest, PercentilesOfFewTimes) {
    struct Case {
        std::vector<std::uint64_t> times;
        double p;
        std::optional<double> expected;
    };
    const std::vector<Case> cases = {
        {{}, 50, std::nullopt},     {{4000}, 50, 4000.0},          {{4000}, 99, 4000.0},
        {{4000}, 0, 4000.0},        {{3000, 40000}, 50, 21500.0},  {{3000, 40000}, 99, 39630.0},
        {{40000, 3000}, 0, 3000.0}, {{40000, 3000}, 100, 40000.0}, {{9, 1, 5, 3, 7}, 25, 3.0},
        {{9, 1, 5, 3, 7}, 60, 5.8},
    };
    for (const Case& c : cases) {
        ResponseTimes t;
        for (const std::uint64_t v : c.times) {
            t.Add(v);
        }
        const std::optional<double> got = Percentile(t, c.p);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.times.size() << " times, p" << c.p;
        if (got) {
            EXPECT_NEAR(*got, *c.expected, 1e-9) << c.times.size() << " times, p" << c.p;
        }
    }
    ResponseTimes one;
    one.Add(4000);
    const ResponseTimeFigures f = Figures(one);
    EXPECT_EQ(f.min, 4000.0);
    EXPECT_EQ(f.median, 4000.0);
    EXPECT_EQ(f.p99, 4000.0);
    EXPECT_EQ(f.max, 4000.0);
}

TEST(TransactionStatsTest, BucketsAreA125SeriesOfMilliseconds) {
    const std::vector<std::pair<std::uint64_t, std::size_t>> cases = {
        {0, 0},          {99, 0},
        {100, 1},        {199, 1},
        {200, 2},        {999, 3},
        {1000, 4},       {4999, 5},
        {5000, 6},       {999'999, 12},
        {1'000'000, 13}, {4'999'999, 14},
        {5'000'000, 15}, {~std::uint64_t{0}, 15},
    };
    for (const auto& [microseconds, bucket] : cases) {
        EXPECT_EQ(ResponseTimes::BucketOf(microseconds), bucket) << microseconds;
        EXPECT_LE(ResponseTimes::BucketFloor(bucket), microseconds);
    }
    for (std::size_t k = 0; k < ResponseTimes::kBuckets; ++k) {
        EXPECT_EQ(ResponseTimes::BucketOf(ResponseTimes::BucketFloor(k)), k);
    }
}

TEST(TransactionStatsTest, ARangeOfWords) {
    const CaptureBuilder c = ModbusCapture();
    Decoded d(c);
    const auto firstWordOf = [&](std::uint64_t frame) { return d.decoder.Entry(frame).First(); };

    // Frames 6 to 8: the timeout of unit 3's request is learnt from frame 9, past the range.
    const TransactionStats middle =
        ComputeTransactionStats(d.decoder, d.words, firstWordOf(6), firstWordOf(9));
    EXPECT_EQ(middle.frames, 3U);
    EXPECT_EQ(middle.errors, 1U);
    ASSERT_EQ(middle.rows.size(), 2U);
    EXPECT_EQ(Describe(*middle.Find(2, 1)), "1 1 0 0 0 | 40.00 40.00 40.00 40.00");
    EXPECT_EQ(Describe(*middle.Find(3, 3)), "1 0 0 1 0 | - - - -");

    // From the middle of frame 9 on: frame 9 began before the range, its answer is in it.
    const TransactionStats tail = ComputeTransactionStats(d.decoder, d.words, firstWordOf(9) + 1);
    EXPECT_EQ(tail.frames, 2U);
    EXPECT_EQ(Describe(*tail.Find(2, 1)), "0 1 0 0 1 | 3.00 3.00 3.00 3.00");
    EXPECT_EQ(Describe(*tail.Find(1, 6)), "1 0 0 0 0 | - - - -");

    const TransactionStats none = ComputeTransactionStats(d.decoder, d.words, d.words.size());
    EXPECT_EQ(none, TransactionStats{});
}

TEST(TransactionStatsTest, GoesOnAsTheCaptureGrows) {
    const CaptureBuilder c = ModbusCapture();
    Decoded whole(c);
    const TransactionStats expected = ComputeTransactionStats(whole.decoder, whole.words);

    WordStore words;
    CFrameDecoder decoder(Options(FrameProtocol::ModbusRtu));
    CTransactionStatsBuilder builder(decoder, words);
    for (const CaptureWord w : c.words) {
        words.append(&w, 1);
        decoder.DecodeTo(words, words.size());
        EXPECT_TRUE(builder.AddUntil(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
        EXPECT_EQ(builder.Next(), decoder.ClosedFrameCount());
    }
    EXPECT_EQ(builder.Stats(), expected);
}

TEST(TransactionStatsTest, OtherFramingsAndModbusAscii) {
    // A line with a bad NMEA check sum counts as a frame with an error and a CRC error of no row.
    CaptureBuilder nmea;
    nmea.TxText("$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n").TxText("$GPGLL,4916.45,N*00\r\n");
    const WordStore nmeaWords = nmea.Store();
    CFrameDecoder nmeaDecoder(Options(FrameProtocol::Nmea));
    const TransactionStats n = ComputeTransactionStats(nmeaDecoder, nmeaWords);
    EXPECT_EQ(n.frames, 2U);
    EXPECT_EQ(n.errors, 1U);
    EXPECT_EQ(n.total.crcErrors, 1U);
    EXPECT_TRUE(n.rows.empty());

    CaptureBuilder ascii;
    ascii.TxText(":F7031389000A60\r\n").Idle(12).RxText(":F70302000004\r\n");
    const WordStore asciiWords = ascii.Store();
    CFrameDecoder asciiDecoder(Options(FrameProtocol::ModbusAscii));
    const TransactionStats a = ComputeTransactionStats(asciiDecoder, asciiWords);
    ASSERT_EQ(a.rows.size(), 1U);
    EXPECT_EQ(Describe(*a.Find(0xF7, 3)), "1 1 0 0 0 | 12.00 12.00 12.00 12.00");
}

} // namespace
