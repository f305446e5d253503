#include "app/CCaptureController.h"

#include "view/CaptureEvents.h"

#include <QCoreApplication>
#include <chrono>

// The data event tells the controller when the queue has delivered (and deleted) it.
class CCaptureController::DataEvent : public CaptureDataEvent {
public:
    DataEvent(std::vector<CaptureWord>&& words, CCaptureController& owner)
        : CaptureDataEvent(std::move(words)), m_owner(owner) {}
    ~DataEvent() override { m_owner.Delivered(); }
    DataEvent(const DataEvent&) = delete;
    DataEvent& operator=(const DataEvent&) = delete;

private:
    CCaptureController& m_owner;
};

CCaptureController::CCaptureController(CCaptureLink& link) : m_link(link) {}

CCaptureController::~CCaptureController() {
    Stop();
    Join();
    // Events still queued refer to this controller: deliver them now.
    if (m_target != nullptr) {
        QCoreApplication::removePostedEvents(m_target, CaptureDataEvent::kType);
    }
}

bool CCaptureController::Start(const CMonitorSetting& setting, QObject* target) {
    m_link.Join();
    m_target = target;
    m_stopping = false;
    return m_link.Start(setting, *this);
}

void CCaptureController::Stop() {
    m_stopping = true;
    m_link.Stop();
    m_drained.notify_all();
}

void CCaptureController::Join() {
    m_link.Join();
}

void CCaptureController::PostWords(std::vector<CaptureWord>&& words) {
    {
        std::unique_lock lock(m_mutex);
        m_drained.wait_for(lock, std::chrono::seconds(1),
                           [this] { return m_inFlight.load() < kMaxBatchesInFlight || m_stopping.load(); });
    }
    ++m_inFlight;
    QCoreApplication::postEvent(m_target, new DataEvent(std::move(words), *this));
}

void CCaptureController::PostPaint() {
    QCoreApplication::postEvent(m_target, new CapturePaintEvent);
}

void CCaptureController::PostEnded() {
    QCoreApplication::postEvent(m_target, new CaptureEndedEvent);
}

void CCaptureController::Delivered() {
    {
        std::lock_guard lock(m_mutex);
        --m_inFlight;
    }
    m_drained.notify_all();
}
