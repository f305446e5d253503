#include "link/CCaptureController.h"

#include "link/CaptureEvents.h"
#include "link/TsanAnnotations.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace {

// The controller whose mutex this thread holds while it hands an event to the queue. The queue deletes
// an event it refuses (it cannot grow, or it is being torn down) at once, inside that call.
thread_local const CCaptureController* t_posting = nullptr;

} // namespace

// The data event tells the controller when the queue has delivered (and deleted) it.
class CCaptureController::DataEvent : public CaptureDataEvent {
public:
    DataEvent(unsigned session, std::vector<CaptureWord>&& words, CCaptureController& owner)
        : CaptureDataEvent(session, std::move(words)), m_owner(owner) {}
    ~DataEvent() override {
        TsanAcquire(this);
        m_owner.Delivered();
    }
    DataEvent(const DataEvent&) = delete;
    DataEvent& operator=(const DataEvent&) = delete;

private:
    CCaptureController& m_owner;
};

CCaptureController::CCaptureController(CCaptureLink& link, std::size_t maxEventWords)
    : m_link(link), m_maxEventWords(std::max<std::size_t>(maxEventWords, 1)) {}

CCaptureController::~CCaptureController() {
    Stop();
    Join();
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    // Word events still queued refer to this controller: drop them before it goes.
    if (m_target != nullptr) {
        QCoreApplication::removePostedEvents(m_target, CaptureDataEvent::kType);
    }
}

bool CCaptureController::Start(const CMonitorSetting& setting, QObject* target, CCaptureJournal* journal) {
    Stop();
    Join();
    {
        // Words of the previous session that still wait go out first, under its number.
        std::scoped_lock lock(m_mutex, m_journalMutex);
        PostWaitingLocked(true);
        m_journal = journal;
        m_overrun = false;
    }
    m_target = target;
    ++m_session;
    return m_link.Start(setting, *this);
}

void CCaptureController::Stop() {
    m_link.Stop();
}

void CCaptureController::Join() {
    m_link.Join();
}

void CCaptureController::DeliverPending() {
    if (m_target == nullptr) {
        return;
    }
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            PostWaitingLocked(true);
        }
        QCoreApplication::sendPostedEvents(m_target, CaptureDataEvent::kType);
        std::lock_guard lock(m_mutex);
        if (m_waiting.empty()) {
            return;
        }
    }
}

void CCaptureController::DetachJournal() {
    std::lock_guard lock(m_journalMutex);
    m_journal = nullptr;
}

void CCaptureController::PostWords(std::vector<CaptureWord>&& words) {
    std::optional<CaptureEnd> end;
    {
        // Before the words are posted, so that the journal holds every word the receiver has.
        std::lock_guard journalLock(m_journalMutex);
        if (m_overrun) {
            // The session has ended: as words after Stop, these are not taken.
            return;
        }
        if (m_journal != nullptr) {
            m_journal->Append(words); // a copy into memory: the disk is the journal's own thread's
            if (m_journal->BytesNotOnDisk() > m_mostBytesWaiting) {
                end = CaptureEnd::DiskBehind;
            }
        }
    }
    const std::size_t waiting = PostBatch(std::move(words));
    if (!end && waiting * sizeof(CaptureWord) > m_mostBytesWaiting) {
        end = CaptureEnd::WindowBehind;
    }
    if (end) {
        {
            std::lock_guard journalLock(m_journalMutex);
            m_overrun = true;
        }
        // These words are the last: the reader ends at its next poll, and the end follows them.
        m_link.Stop();
        PostEnded(*end);
    }
}

std::size_t CCaptureController::PostBatch(std::vector<CaptureWord>&& words) {
    std::lock_guard lock(m_mutex);
    if (m_inFlight < kMaxBatchesInFlight && m_waiting.empty() && words.size() <= m_maxEventWords) {
        auto* event = new DataEvent(m_session, std::move(words), *this);
        ++m_inFlight;
        PostLocked(event);
        return 0;
    }
    m_waitingWords += words.size();
    auto next = words.begin();
    while (next != words.end()) {
        if (m_waiting.empty() || m_waiting.back().size() == m_maxEventWords) {
            m_waiting.emplace_back().reserve(m_maxEventWords);
        }
        std::vector<CaptureWord>& last = m_waiting.back();
        const auto take = std::min<std::size_t>(m_maxEventWords - last.size(),
                                                static_cast<std::size_t>(words.end() - next));
        last.insert(last.end(), next, next + static_cast<std::ptrdiff_t>(take));
        next += static_cast<std::ptrdiff_t>(take);
    }
    if (m_inFlight < kMaxBatchesInFlight) {
        PostWaitingLocked(false);
    }
    return m_waitingWords;
}

void CCaptureController::PostPaint() {
    std::lock_guard lock(m_mutex);
    if (!m_waiting.empty()) {
        m_paintWaiting = true;
        return;
    }
    PostLocked(new CapturePaintEvent(m_session));
}

void CCaptureController::PostEnded(CaptureEnd reason) {
    std::lock_guard lock(m_mutex);
    if (!m_waiting.empty()) {
        m_endWaiting = reason;
        return;
    }
    PostLocked(new CaptureEndedEvent(m_session, reason));
}

void CCaptureController::Delivered() {
    if (t_posting == this) {
        // Refused while this thread posted it, under the mutex: its place is free again.
        --m_inFlight;
        return;
    }
    std::lock_guard lock(m_mutex);
    --m_inFlight;
    if (!m_closing) {
        PostWaitingLocked(false);
    }
}

void CCaptureController::PostWaitingLocked(bool all) {
    if (m_waiting.empty()) {
        return;
    }
    while (!m_waiting.empty() && (all || m_inFlight < kMaxBatchesInFlight)) {
        m_waitingWords -= m_waiting.front().size();
        auto* event = new DataEvent(m_session, std::move(m_waiting.front()), *this);
        m_waiting.pop_front();
        ++m_inFlight;
        PostLocked(event);
    }
    if (!m_waiting.empty()) {
        return;
    }
    if (std::exchange(m_paintWaiting, false)) {
        PostLocked(new CapturePaintEvent(m_session));
    }
    if (const std::optional<CaptureEnd> end = std::exchange(m_endWaiting, std::nullopt)) {
        PostLocked(new CaptureEndedEvent(m_session, *end));
    }
}

void CCaptureController::PostLocked(QEvent* event) {
    TsanRelease(event);
    struct Posting {
        explicit Posting(const CCaptureController* controller) { t_posting = controller; }
        ~Posting() { t_posting = nullptr; }
        Posting(const Posting&) = delete;
        Posting& operator=(const Posting&) = delete;
    } posting(this);
    QCoreApplication::postEvent(m_target, event);
}
