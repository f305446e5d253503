// Data and idle-time words from the bytes' arrival times.
#include "providers/serial/CLineRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

using ::testing::ElementsAre;

class LineRecorderTest : public ::testing::Test {
protected:
    static constexpr std::uint64_t kMs = 1'000'000;
    static constexpr std::uint64_t kChar = 86'805; // 115200 baud, 8N1

    void SetUp() override { m_recorder.SetCharacterNanoseconds(kChar); }
    void Chunk(bool txd, std::uint64_t at, std::vector<std::uint8_t> bytes, CaptureWord flag = 0,
               bool marked = false) {
        std::vector<ReceivedByte> chunk;
        for (const std::uint8_t b : bytes) {
            chunk.push_back({b, marked});
        }
        m_recorder.Record(txd, at, chunk, CW_CTS | CW_DSR, flag, m_words);
    }

    CLineRecorder m_recorder;
    std::vector<CaptureWord> m_words;
};

TEST_F(LineRecorderTest, DataWordsCarryDirectionLinesAndFlags) {
    Chunk(true, 10 * kMs, {0x41});
    Chunk(false, 10 * kMs + kChar, {0x42}, CW_P, true);
    EXPECT_THAT(m_words, ElementsAre(CW_DATA | CW_TXD | CW_CTS | CW_DSR | 0x41,
                                     CW_DATA | CW_CTS | CW_DSR | CW_P | 0x42));
}

TEST_F(LineRecorderTest, PausesOfAMillisecondOrMoreOnBothLinesBecomeIdleWords) {
    const std::uint64_t t0 = 100 * kMs;
    Chunk(true, t0, {1});
    // Back to back on the other line, then a gap just under 1 ms: no idle word.
    Chunk(false, t0 + kChar, {2});
    Chunk(true, t0 + kChar + kMs - 1 + kChar, {3});
    // Four characters arrive together 25 ms after the line went quiet: they began 4 characters earlier.
    const std::uint64_t quiet = t0 + kChar + kMs - 1 + kChar;
    Chunk(false, quiet + 25 * kMs + 4 * kChar, {4, 5, 6, 7});
    EXPECT_THAT(m_words, ElementsAre(CW_DATA | CW_TXD | CW_CTS | CW_DSR | 1, CW_DATA | CW_CTS | CW_DSR | 2,
                                     CW_DATA | CW_TXD | CW_CTS | CW_DSR | 3, CW_IDLE | 25,
                                     CW_DATA | CW_CTS | CW_DSR | 4, CW_DATA | CW_CTS | CW_DSR | 5,
                                     CW_DATA | CW_CTS | CW_DSR | 6, CW_DATA | CW_CTS | CW_DSR | 7));
}

TEST_F(LineRecorderTest, IdleTimesAreRoundedToTheNearestMillisecond) {
    const struct {
        std::uint64_t pauseNs;
        std::uint32_t ms;
    } cases[] = {{kMs, 1},
                 {kMs + kMs / 2 - 1, 1},
                 {kMs + kMs / 2, 2},
                 {25 * kMs + kMs / 2 - 1, 25},
                 {25 * kMs + kMs / 2, 26},
                 {26 * kMs - 1, 26}};
    for (const auto& c : cases) {
        m_words.clear();
        m_recorder.Restart();
        Chunk(true, kMs, {1});
        Chunk(true, kMs + kChar + c.pauseNs, {2});
        EXPECT_THAT(m_words, ElementsAre(CW_DATA | CW_TXD | CW_CTS | CW_DSR | 1, CW_IDLE | c.ms,
                                         CW_DATA | CW_TXD | CW_CTS | CW_DSR | 2))
            << c.pauseNs << " ns";
    }
}

TEST_F(LineRecorderTest, LongPausesStopAtTheLargestIdleTimeAndRestartForgetsThePast) {
    Chunk(true, kMs, {1});
    Chunk(true, kMs + 20'000'000 * kMs, {2});
    ASSERT_EQ(m_words.size(), 3U);
    EXPECT_EQ(m_words[1], CW_IDLE | CLineRecorder::kMaxIdleMs);

    m_words.clear();
    m_recorder.Restart();
    Chunk(false, 30'000'000 * kMs, {3});
    EXPECT_THAT(m_words, ElementsAre(CW_DATA | CW_CTS | CW_DSR | 3));
}

} // namespace
