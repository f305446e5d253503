#include "link/CCaptureController.h"

#include "link/CaptureEvents.h"
#include "link/TsanAnnotations.h"

#include <QCoreApplication>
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

CCaptureController::CCaptureController(CCaptureLink& link) : m_link(link) {}

CCaptureController::~CCaptureController() {
    Stop();
    Join();
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    // Events still queued refer to this controller: drop them before it goes.
    if (m_target != nullptr) {
        QCoreApplication::removePostedEvents(m_target, CaptureDataEvent::kType);
    }
}

bool CCaptureController::Start(const CMonitorSetting& setting, QObject* target, CCaptureJournal* journal) {
    Stop();
    Join();
    {
        // Words of the previous session that still wait go out first, under its number.
        std::lock_guard lock(m_mutex);
        PostWaitingLocked();
        m_journal = journal;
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
            PostWaitingLocked();
        }
        QCoreApplication::sendPostedEvents(m_target, CaptureDataEvent::kType);
        std::lock_guard lock(m_mutex);
        if (m_waiting.empty()) {
            return;
        }
    }
}

void CCaptureController::DetachJournal() {
    std::lock_guard lock(m_mutex);
    m_journal = nullptr;
}

void CCaptureController::PostWords(std::vector<CaptureWord>&& words) {
    std::lock_guard lock(m_mutex);
    if (m_journal != nullptr) {
        m_journal->Append(words); // a copy into memory: the disk is the journal's own thread's
    }
    if (m_inFlight < kMaxBatchesInFlight && m_waiting.empty()) {
        auto* event = new DataEvent(m_session, std::move(words), *this);
        ++m_inFlight;
        PostLocked(event);
        return;
    }
    m_waiting.insert(m_waiting.end(), words.begin(), words.end());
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
        PostWaitingLocked();
    }
}

void CCaptureController::PostWaitingLocked() {
    if (m_waiting.empty()) {
        return;
    }
    auto* event = new DataEvent(m_session, std::exchange(m_waiting, {}), *this);
    ++m_inFlight;
    PostLocked(event);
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
