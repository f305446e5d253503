#pragma once

#include <cstdint>
#include <vector>

inline constexpr int kToneSampleRate = 44100;
inline constexpr int kNotFoundFrequency = 500;
inline constexpr int kNotFoundMilliseconds = 100;

// A sine tone as signed 16-bit mono samples at kToneSampleRate, with short linear fades at both ends so
// that the speaker does not click.
[[nodiscard]] std::vector<std::int16_t> MakeTone(int frequency, int milliseconds);
