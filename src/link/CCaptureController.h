#pragma once

#include "capture/CCaptureJournal.h"
#include "capture/CMonitorSetting.h"
#include "device/CCaptureLink.h"
#include "device/CaptureSink.h"

#include <QObject>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

// Hands what the reader thread produces to a receiver on the user interface thread as posted events,
// which keep their order. The reader never waits for the receiver: the box's stream has no framing, so
// a reader that stopped polling could let the chip's buffer overrun and shift every later word. While
// kMaxBatchesInFlight word events are undelivered, further words wait here, merged into events of up to
// `maxEventWords` words, one of which goes out each time the receiver has taken one; a flood thus costs
// few, large events instead of burying the event loop, and the receiver's work on the events queued at
// any moment stays bounded, so the loop gets to its timers, input and painting between them however far
// behind it is. Every word also goes to the journal, if one is given, as it arrives: what the receiver
// has not taken yet is on the disk as soon as what it has. Words are never dropped and the reader never
// waits: once more than kMostBytesWaiting of the words wait in memory for the journal's disk (held twice
// at most, the journal's copy and the receiver's) or for the receiver, the session ends by itself
// (CaptureEnd::DiskBehind, CaptureEnd::WindowBehind) after the words it has, so that a line faster than
// the disk or the window costs a fixed amount of memory, not ever more.
class CCaptureController : private CaptureSink {
public:
    static constexpr int kMaxBatchesInFlight = 8;
    // As many as the reader's largest batch: well under a millisecond of the document's appending, so the
    // kMaxBatchesInFlight events that a turn of the loop may find cost a few milliseconds.
    static constexpr std::size_t kMaxEventWords = 65536;
    // A real line brings at most a few MB a second: only a disk that has stalled, or a simulated flood,
    // comes this far.
    static constexpr std::uint64_t kMostBytesWaiting = std::uint64_t{128} << 20;

    explicit CCaptureController(CCaptureLink& link, std::size_t maxEventWords = kMaxEventWords);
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
    // Before Start (tests make it small).
    void SetMostBytesWaiting(std::uint64_t bytes) { m_mostBytesWaiting = bytes; }
    // The number of the latest session started (0 before the first); its events carry it.
    [[nodiscard]] unsigned Session() const { return m_session; }

private:
    class DataEvent;

    void PostWords(std::vector<CaptureWord>&& words) override;
    // Posts the batch, or merges it into the words waiting; returns the number of words waiting.
    std::size_t PostBatch(std::vector<CaptureWord>&& words);
    void PostPaint() override;
    void PostEnded(CaptureEnd reason) override;
    void Delivered();
    // Under m_mutex: posts waiting words, one event after another while fewer than kMaxBatchesInFlight
    // are undelivered (or all of them when `all`), then, once none wait, the paint and end that came
    // after them.
    void PostWaitingLocked(bool all);
    void PostLocked(QEvent* event);

    CCaptureLink& m_link;
    QObject* m_target = nullptr; // set before the reader starts; outlives it
    unsigned m_session = 0;      // written only while no reader runs

    // Held while words go to the journal: apart from m_mutex, so that the receiver never waits for
    // that copy.
    std::mutex m_journalMutex;
    CCaptureJournal* m_journal = nullptr;
    std::uint64_t m_mostBytesWaiting = kMostBytesWaiting;
    bool m_overrun = false; // the session was ended for the words waiting; under m_journalMutex

    std::mutex m_mutex;
    int m_inFlight = 0;
    const std::size_t m_maxEventWords;
    std::deque<std::vector<CaptureWord>> m_waiting; // in order; each of at most m_maxEventWords
    std::size_t m_waitingWords = 0;
    bool m_paintWaiting = false;
    std::optional<CaptureEnd> m_endWaiting;
    bool m_closing = false;
};
