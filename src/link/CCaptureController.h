#pragma once

#include "capture/CCaptureJournal.h"
#include "capture/CMonitorSetting.h"
#include "device/CCaptureLink.h"
#include "device/CaptureSink.h"

#include <QObject>
#include <mutex>
#include <optional>
#include <vector>

// Hands what the reader thread produces to a receiver on the user interface thread as posted events,
// which keep their order. The reader never waits for the receiver: the box's stream has no framing, so
// a reader that stopped polling could let the chip's buffer overrun and shift every later word. While
// kMaxBatchesInFlight word events are undelivered, further words wait here and go out merged into one event
// as soon as the receiver has taken one; a flood thus costs few, large events instead of burying the
// event loop. Every word also goes to the journal, if one is given, as it arrives: what the receiver has
// not taken yet is on the disk as soon as what it has.
class CCaptureController : private CaptureSink {
public:
    static constexpr int kMaxBatchesInFlight = 8;

    explicit CCaptureController(CCaptureLink& link);
    ~CCaptureController() override;
    CCaptureController(const CCaptureController&) = delete;
    CCaptureController& operator=(const CCaptureController&) = delete;

    // Ends a previous reader, opens and configures the box and starts a new session, whose events go to
    // `target`, which must not be null, and to `journal` unless it is null. False when the device cannot
    // be opened or the driver lacks entry points.
    bool Start(const CMonitorSetting& setting, QObject* target, CCaptureJournal* journal = nullptr);
    // No more words go to the journal given to Start (it is about to go).
    void DetachJournal();
    // Asks the reader to end; words it handed over before are still delivered.
    void Stop();
    // Waits until the reader has ended (before a new start, at exit, in tests).
    void Join();
    // After Join: delivers to the receiver, now, every word the ended session handed over.
    void DeliverPending();
    // The number of the latest session started (0 before the first); its events carry it.
    [[nodiscard]] unsigned Session() const { return m_session; }

private:
    class DataEvent;

    void PostWords(std::vector<CaptureWord>&& words) override;
    void PostPaint() override;
    void PostEnded(CaptureEnd reason) override;
    void Delivered();
    // Under m_mutex: posts the words that waited, then the paint and end that came after them.
    void PostWaitingLocked();
    void PostLocked(QEvent* event);

    CCaptureLink& m_link;
    QObject* m_target = nullptr; // set before the reader starts; outlives it
    unsigned m_session = 0;      // written only while no reader runs

    std::mutex m_mutex;
    int m_inFlight = 0;
    CCaptureJournal* m_journal = nullptr;
    std::vector<CaptureWord> m_waiting;
    bool m_paintWaiting = false;
    std::optional<CaptureEnd> m_endWaiting;
    bool m_closing = false;
};
