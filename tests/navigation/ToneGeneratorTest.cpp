/*
 * Measures the tone for a failed search from its samples alone: its length, pitch, loudness and
 * the fades at both ends.
 */
#include "navigation/ToneGenerator.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ToneGenerator, FiveHundredHertzForATenthOfASecond) {
    const std::vector<std::int16_t> tone = MakeTone(kNotFoundFrequency, kNotFoundMilliseconds);
    // 4410 samples in a tenth of a second make 44100 a second.
    ASSERT_EQ(tone.size(), 4410u);

    int crossings = 0;
    for (std::size_t i = 1; i < tone.size(); ++i) {
        if ((tone[i - 1] < 0) != (tone[i] < 0)) {
            ++crossings;
        }
    }
    // A cycle crosses zero twice, so 100 crossings in 0.1 s are 500 Hz; the tolerance of 10 Hz
    // allows two crossings more or fewer.
    const double hertz = crossings / 2.0 / 0.1;
    EXPECT_NEAR(hertz, 500.0, 10.0);

    int peak = 0;
    for (const std::int16_t s : tone) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    EXPECT_GT(peak, 32767 / 4);
    EXPECT_LT(peak, 32767); // headroom: never clipped
    // Faded in and out, so the speaker does not click.
    EXPECT_LE(std::abs(tone.front()), 50);
    EXPECT_LE(std::abs(tone.back()), 600);
    // One cycle is about 88 samples, so a sine without the fade would already be near 65% of its
    // peak here.
    EXPECT_LT(std::abs(tone[10]), peak / 4);
}

} // namespace
