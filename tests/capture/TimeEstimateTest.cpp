#include "TimedWords.h"
#include "capture/CMonitorSetting.h"
#include "capture/CTimeEstimator.h"
#include "capture/LineTiming.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace {

std::vector<std::uint64_t> Times(LineTiming timing, const std::vector<CaptureWord>& words) {
    CTimeEstimator estimator(timing);
    std::vector<std::uint64_t> times;
    for (const CaptureWord w : words) {
        times.push_back(estimator.Next(w));
    }
    return times;
}

TEST(TimeEstimateTest, LineTimingIsWhatTheBoxWasToldAtStart) {
    struct Case {
        std::int32_t baud, dataBits, parity, stopBits;
        LineTiming expected;
    };
    const Case cases[] = {
        {9600, 8, 0, 1, {9600, 10}},
        {115200, 7, 2, 2, {115200, 11}},
        {300, 7, 1, 1, {300, 10}},
        {31250, 8, 0, 1, {31250, 10}}, // a speed the box knows though the dialog does not offer it
        {12345, 8, 0, 1, {110, 10}},   // unknown speeds run at the box's speed code 0
        {9600, 6, 7, 3, {9600, 11}},   // anything but 7 data bits is 8; any parity is one bit; 1 stop bit
        {-2147483647 - 1, -1, -1, -1, {110, 11}}, // a parity of -1 is a parity
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Timing(c.baud, c.dataBits, c.parity, c.stopBits), c.expected) << c.baud;
    }
}

TEST(TimeEstimateTest, WordTimesFollowTheRule) {
    // 9600 baud 8N1: a character takes 10 bits = 1041.67 us. 115200 7E2: 11 bits = 95.49 us.
    const LineTiming slow = Timing(9600, 8, 0, 1);
    const LineTiming fast = Timing(115200, 7, 2, 2);
    struct Case {
        const char* name;
        LineTiming timing;
        std::vector<CaptureWord> words;
        std::vector<std::uint64_t> times;
    };
    const std::vector<Case> cases{
        {"one line back to back", slow, {kTx, kTx, kTx}, {0, 1041, 2083}},
        {"the other line", slow, {kRx, kRx}, {0, 1041}},
        {"both lines interleaved overlap", slow, {kTx, kRx, kTx, kRx}, {0, 0, 1041, 1041}},
        // The RXD character completed after the third TXD one, so it ended at 3 C at the earliest.
        {"arrival order bounds the other line", slow, {kTx, kTx, kTx, kRx, kRx}, {0, 1041, 2083, 2083, 3125}},
        {"idle begins when the last character ends", slow, {kTx, Idle(5), kRx, kTx}, {0, 1041, 6041, 6041}},
        {"idle words add up", slow, {Idle(1000), Idle(16777215), kTx}, {0, 1000000, 16778215000}},
        {"words of no kind take the time before", slow, {kTx, kTx, 0x00000041, kRx}, {0, 1041, 1041, 1041}},
        {"both kind flags make a data word", slow, {kTx, CW_DATA | CW_IDLE | 0x41}, {0, 0}},
        {"marks and spare bits change nothing", slow, {kTx | CW_MARK | 0xE0000100, kTx}, {0, 1041}},
        {"other settings, other character time",
         fast,
         {kTx, kTx, kTx, Idle(1), kRx},
         {0, 95, 190, 286, 1286}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Times(c.timing, c.words), c.times) << c.name;
    }
}

TEST(TimeEstimateTest, TimesNeverDecreaseEvenAtTheEndOfTheClock) {
    std::mt19937 random(7);
    std::vector<CaptureWord> words;
    for (int i = 0; i < 20000; ++i) {
        words.push_back(i % 3 == 0 ? Idle(16777215) : static_cast<CaptureWord>(random()));
    }
    const std::uint64_t nearEnd = std::numeric_limits<std::uint64_t>::max() - 100'000'000'000'000ULL;
    for (const std::uint64_t start : {std::uint64_t{0}, nearEnd}) {
        CTimeEstimator estimator(Timing(115200, 8, 0, 1), {start, {start, start}, start});
        std::uint64_t previous = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::uint64_t time = estimator.Next(words[i]);
            ASSERT_LE(previous, time) << i;
            previous = time;
        }
        if (start == nearEnd) {
            EXPECT_EQ(estimator.GetState().lastEnd, std::numeric_limits<std::uint64_t>::max());
        }
    }
}

} // namespace
