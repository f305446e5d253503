#include "view/CThrottledRefresh.h"

CThrottledRefresh::CThrottledRefresh(std::function<void()> refresh, int intervalMs, QObject* parent)
    : QObject(parent), m_refresh(std::move(refresh)), m_intervalMs(intervalMs) {
    m_deferred.setSingleShot(true);
    connect(&m_deferred, &QTimer::timeout, this, &CThrottledRefresh::Run);
}

void CThrottledRefresh::Request() {
    if (m_deferred.isActive()) {
        return;
    }
    const qint64 since = m_sinceLast.isValid() ? m_sinceLast.elapsed() : m_intervalMs;
    if (since >= m_intervalMs) {
        Run();
    } else {
        m_deferred.start(static_cast<int>(m_intervalMs - since));
    }
}

void CThrottledRefresh::Run() {
    m_sinceLast.restart();
    m_refresh();
}
