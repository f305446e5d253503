#pragma once

#include "device/CaptureSink.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

// Takes the reader thread's batches for the recorder's own thread, in order.
class CRecorderSink final : public CaptureSink {
public:
    void PostWords(std::vector<CaptureWord>&& words) override;
    void PostPaint() override {}
    void PostEnded(CaptureEnd reason) override;

    // Waits up to `wait` for words or the end; the batches that came, in order.
    std::vector<std::vector<CaptureWord>> Take(std::chrono::milliseconds wait);
    // Why the reader ended by itself, once it has.
    [[nodiscard]] std::optional<CaptureEnd> Ended();

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::vector<CaptureWord>> m_batches;
    std::optional<CaptureEnd> m_ended;
};
