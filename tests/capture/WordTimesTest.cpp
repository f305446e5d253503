// The estimated times of a whole capture, kept at checkpoints that follow the capture and its settings.
#include "TimedWords.h"
#include "capture/CTimeEstimator.h"
#include "capture/CWordTimes.h"
#include "capture/WordStore.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

class WordTimesTest : public ::testing::Test {
protected:
    void Fill(std::size_t count, unsigned seed) {
        std::mt19937 random(seed);
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned pick = random() % 8;
            m_words.push_back(pick == 0 ? Idle(random() % 50) : pick < 4 ? kTx : pick < 7 ? kRx : 0);
        }
    }
    WordStore m_words;
    CWordTimes m_times;
};

TEST_F(WordTimesTest, MatchesOnePassOverTheCaptureAcrossCheckpoints) {
    Fill(3 * CWordTimes::kStride + 123, 1);
    const LineTiming timing = Timing(9600, 8, 0, 1);
    CTimeEstimator estimator(timing);
    std::vector<std::uint64_t> expected;
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        expected.push_back(estimator.Next(m_words[i]));
    }
    // Out of order, so that later questions use checkpoints that earlier ones built.
    for (const std::uint64_t i : {std::uint64_t{190000}, std::uint64_t{0}, CWordTimes::kStride,
                                  CWordTimes::kStride - 1, std::uint64_t{m_words.size() - 1}}) {
        EXPECT_EQ(m_times.TimeOf(m_words, i, timing), expected[i]) << i;
    }
    for (const std::uint64_t target :
         {expected[0], expected[70000], expected[70000] + 1, expected.back(), expected.back() + 1}) {
        const auto first = static_cast<std::uint64_t>(
            std::lower_bound(expected.begin(), expected.end(), target) - expected.begin());
        EXPECT_EQ(m_times.FirstAtOrAfter(m_words, target, timing), first) << target;
    }
}

TEST_F(WordTimesTest, FollowsGrowthNewSettingsAndReplacement) {
    const LineTiming slow = Timing(9600, 8, 0, 1);
    const LineTiming fast = Timing(115200, 8, 0, 1);
    Fill(CWordTimes::kStride + 10, 2);
    const std::uint64_t before = m_times.TimeOf(m_words, CWordTimes::kStride + 5, slow);
    Fill(CWordTimes::kStride, 3); // the capture grows: earlier times stay
    EXPECT_EQ(m_times.TimeOf(m_words, CWordTimes::kStride + 5, slow), before);
    EXPECT_LT(m_times.TimeOf(m_words, CWordTimes::kStride + 5, fast), before);

    // Another capture of the same length: only Reset tells the difference.
    WordStore other;
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        other.push_back(Idle(1));
    }
    m_times.Reset();
    EXPECT_EQ(m_times.TimeOf(other, CWordTimes::kStride + 5, slow), (CWordTimes::kStride + 5) * 1000);
    // A shorter capture than the checkpoints cover starts them again by itself.
    WordStore shorter;
    shorter.push_back(kTx);
    shorter.push_back(kTx);
    EXPECT_EQ(m_times.TimeOf(shorter, 1, slow), 1041U);
    EXPECT_EQ(m_times.FirstAtOrAfter(WordStore{}, 5, slow), 0U);
}

} // namespace
