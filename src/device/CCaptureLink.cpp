#include "device/CCaptureLink.h"

#include "device/CaptureReaderThread.h"

#include <utility>

class CCaptureLink::LossRecorder final : public CaptureSink {
public:
    LossRecorder(CCaptureLink& link, CaptureSink& sink) : m_link(link), m_sink(sink) {}

    void PostWords(std::vector<CaptureWord>&& words) override { m_sink.PostWords(std::move(words)); }
    void PostPaint() override { m_sink.PostPaint(); }
    void PostEnded(CaptureEnd reason) override {
        if (reason == CaptureEnd::DeviceLost) {
            provider::Error error = m_link.m_driver.LastProviderError();
            std::lock_guard lock(m_link.m_lostMutex);
            m_link.m_lostError = std::move(error);
        }
        m_sink.PostEnded(reason);
    }

private:
    CCaptureLink& m_link;
    CaptureSink& m_sink;
};

CCaptureLink::CCaptureLink() : m_driver(m_binding), m_settleTime(kOpenSettleTime) {}

CCaptureLink::CCaptureLink(CD2xxDriver& driver, std::chrono::milliseconds settleTime)
    : m_driver(driver), m_settleTime(settleTime) {}

CCaptureLink::~CCaptureLink() {
    Stop();
    Join();
    if (m_handle != nullptr && m_driver.CanStart()) {
        m_driver.Close(m_handle);
    }
}

bool CCaptureLink::Start(const CMonitorSetting& setting, CaptureSink& sink) {
    // The previous reader still uses the handle until it has ended.
    Stop();
    Join();
    m_failure = {};
    {
        std::lock_guard lock(m_lostMutex);
        m_lostError = {};
    }
    if (!m_driver.CanStart()) {
        m_failure.kind = StartFailure::Kind::DriverUnavailable;
        return false;
    }
    provider::Error notFound;
    if (!StartCapture(m_driver, m_handle, setting, m_settleTime, &m_failure.status, m_device, &notFound)) {
        m_failure.kind = StartFailure::Kind::OpenFailed;
        m_failure.error = notFound.cause != provider::Cause::None ? notFound : m_driver.LastProviderError();
        return false;
    }
    m_stopRequest.store(false, std::memory_order_release);
    m_readerActive.store(true, std::memory_order_release);
    m_recorder = std::make_unique<LossRecorder>(*this, sink);
    m_reader = std::thread([this, handle = m_handle] {
        CaptureReaderThread(m_driver, handle, m_stopRequest, *m_recorder);
        m_readerActive.store(false, std::memory_order_release);
    });
    return true;
}

void CCaptureLink::Stop() {
    m_stopRequest.store(true, std::memory_order_release);
}

void CCaptureLink::Join() {
    if (m_reader.joinable()) {
        m_reader.join();
    }
}

provider::Error CCaptureLink::LostError() const {
    std::lock_guard lock(m_lostMutex);
    return m_lostError;
}

bool CCaptureLink::Running() const {
    return m_readerActive.load(std::memory_order_acquire) && !m_stopRequest.load(std::memory_order_acquire);
}
