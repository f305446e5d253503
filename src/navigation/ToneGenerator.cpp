#include "navigation/ToneGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kAmplitude = 0.4 * 32767.0;
constexpr int kFadeMilliseconds = 5;

} // namespace

std::vector<std::int16_t> MakeTone(int frequency, int milliseconds) {
    const auto count = static_cast<std::size_t>(std::max(0, kToneSampleRate * milliseconds / 1000));
    const auto fade = std::min<std::size_t>(count / 2, kToneSampleRate * kFadeMilliseconds / 1000);
    std::vector<std::int16_t> samples(count);
    const double step = 2.0 * std::numbers::pi * frequency / kToneSampleRate;
    for (std::size_t i = 0; i < count; ++i) {
        double gain = 1.0;
        const std::size_t fromEnd = count - 1 - i;
        if (i < fade || fromEnd < fade) {
            gain = static_cast<double>(std::min(i, fromEnd)) / static_cast<double>(fade);
        }
        samples[i] = static_cast<std::int16_t>(
            std::lround(kAmplitude * gain * std::sin(step * static_cast<double>(i))));
    }
    return samples;
}
