#include "navigation/CPulseTonePlayer.h"

#include "navigation/ToneGenerator.h"

#include <memory>
#include <pulse/error.h>
#include <pulse/simple.h>

namespace {

struct SimpleDeleter {
    void operator()(pa_simple* stream) const { pa_simple_free(stream); }
};

} // namespace

bool CPulseTonePlayer::Play(std::span<const std::int16_t> samples) {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = kToneSampleRate;
    spec.channels = 1;
    int error = 0;
    const std::unique_ptr<pa_simple, SimpleDeleter> stream(pa_simple_new(
        nullptr, "Vantrel", PA_STREAM_PLAYBACK, nullptr, "not found", &spec, nullptr, nullptr, &error));
    if (!stream) {
        return false;
    }
    if (pa_simple_write(stream.get(), samples.data(), samples.size_bytes(), &error) < 0) {
        return false;
    }
    return pa_simple_drain(stream.get(), &error) >= 0;
}
