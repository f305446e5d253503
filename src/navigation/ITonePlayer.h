#pragma once

#include <cstdint>
#include <span>

// Plays samples made by MakeTone and returns when they have been played.
class ITonePlayer {
public:
    ITonePlayer() = default;
    ITonePlayer(const ITonePlayer&) = delete;
    ITonePlayer& operator=(const ITonePlayer&) = delete;
    virtual ~ITonePlayer() = default;

    // False when no sound server can be reached.
    virtual bool Play(std::span<const std::int16_t> samples) = 0;
};
