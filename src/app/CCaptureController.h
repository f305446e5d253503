#pragma once

#include "capture/CMonitorSetting.h"
#include "device/CCaptureLink.h"
#include "device/CaptureSink.h"

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <mutex>

// Hands what the reader thread produces to the view as posted events, which keep their order. The
// reader waits (up to a second at a time) while the user interface thread is more than a few batches behind,
// so a flood can never bury the event loop or grow the queue without bound.
class CCaptureController : private CaptureSink {
public:
    static constexpr int kMaxBatchesInFlight = 8;

    explicit CCaptureController(CCaptureLink& link);
    ~CCaptureController() override;
    CCaptureController(const CCaptureController&) = delete;
    CCaptureController& operator=(const CCaptureController&) = delete;

    // Opens and configures the box and starts the reader, which posts to `target`. False when the
    // device cannot be opened or the driver lacks entry points.
    bool Start(const CMonitorSetting& setting, QObject* target);
    // Asks the reader to end; words it posted before are still delivered.
    void Stop();
    // Waits until the reader has ended (exit, tests).
    void Join();

private:
    class DataEvent;

    void PostWords(std::vector<CaptureWord>&& words) override;
    void PostPaint() override;
    void PostEnded() override;
    void Delivered();

    CCaptureLink& m_link;
    QObject* m_target = nullptr; // set before the reader starts; outlives it
    std::atomic<int> m_inFlight{0};
    std::mutex m_mutex;
    std::condition_variable m_drained;
    std::atomic<bool> m_stopping{false};
};
