#include "navigation/CPulseTonePlayer.h"

#include "navigation/ToneGenerator.h"

#include <dlfcn.h>
#include <memory>
#include <pulse/simple.h>

namespace {

// The sound library is bound on the first beep, not at start-up: it brings a dozen codec libraries with
// it, and a program that never beeps (or runs without a sound server) should not pay for them.
struct PulseSimple {
    decltype(&pa_simple_new) newStream = nullptr;
    decltype(&pa_simple_write) write = nullptr;
    decltype(&pa_simple_drain) drain = nullptr;
    decltype(&pa_simple_free) free = nullptr;

    [[nodiscard]] bool Bound() const { return newStream && write && drain && free; }
};

const PulseSimple& Library() {
    static const PulseSimple library = [] {
        PulseSimple bound;
        void* handle = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            return bound;
        }
        bound.newStream = reinterpret_cast<decltype(&pa_simple_new)>(dlsym(handle, "pa_simple_new"));
        bound.write = reinterpret_cast<decltype(&pa_simple_write)>(dlsym(handle, "pa_simple_write"));
        bound.drain = reinterpret_cast<decltype(&pa_simple_drain)>(dlsym(handle, "pa_simple_drain"));
        bound.free = reinterpret_cast<decltype(&pa_simple_free)>(dlsym(handle, "pa_simple_free"));
        return bound; // the library stays loaded for the life of the process
    }();
    return library;
}

} // namespace

bool CPulseTonePlayer::Play(std::span<const std::int16_t> samples) {
    const PulseSimple& pulse = Library();
    if (!pulse.Bound()) {
        return false;
    }
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = kToneSampleRate;
    spec.channels = 1;
    int error = 0;
    const auto release = [&pulse](pa_simple* stream) { pulse.free(stream); };
    const std::unique_ptr<pa_simple, decltype(release)> stream(
        pulse.newStream(nullptr, "Vantrel", PA_STREAM_PLAYBACK, nullptr, "not found", &spec, nullptr, nullptr,
                        &error),
        release);
    if (!stream) {
        return false;
    }
    if (pulse.write(stream.get(), samples.data(), samples.size_bytes(), &error) < 0) {
        return false;
    }
    return pulse.drain(stream.get(), &error) >= 0;
}
