#pragma once

#include "navigation/ITonePlayer.h"

// Plays through the desktop's sound server (PulseAudio or PipeWire's Pulse service), one short-lived
// stream per tone so that nothing holds the audio device between beeps.
class CPulseTonePlayer final : public ITonePlayer {
public:
    CPulseTonePlayer() = default;

    bool Play(std::span<const std::int16_t> samples) override;
};
