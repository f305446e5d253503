#pragma once

#include "capture/CaptureWord.h"
#include "providers/serial/CLineDevice.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

// The next word an open line device hands out, taken as the program's reader takes it; none within a
// second.
inline std::optional<CaptureWord> NextWord(CLineDevice& device, d2xx::Handle handle) {
    for (int i = 0; i < 100; ++i) {
        d2xx::Dword rx = 0, tx = 0, events = 0;
        if (device.GetStatus(handle, &rx, &tx, &events) != d2xx::kOk) {
            return std::nullopt;
        }
        if (rx >= 4) {
            std::uint8_t b[4];
            d2xx::Dword got = 0;
            device.Read(handle, b, 4, &got);
            return (CaptureWord{b[0]} << 24) | (CaptureWord{b[1]} << 16) | (CaptureWord{b[2]} << 8) | b[3];
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

// The data word of `expect` that `send` puts on the line. Bytes sent before the capture has begun are
// thrown away, so `send` runs again until the word comes (for at most a generous while).
inline std::optional<CaptureWord> WordFrom(CLineDevice& device, d2xx::Handle handle,
                                           const std::function<void()>& send, std::uint8_t expect) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        send();
        std::optional<CaptureWord> word;
        while ((word = NextWord(device, handle)) && !(IsDataWord(*word) && DataByte(*word) == expect)) {
        }
        if (word) {
            return word;
        }
    }
    return std::nullopt;
}
