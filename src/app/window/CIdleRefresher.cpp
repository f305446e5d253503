#include "app/window/CIdleRefresher.h"

#include <QAbstractEventDispatcher>

CIdleRefresher::CIdleRefresher(std::function<void()> refresh, int intervalMs, QObject* parent)
    : QObject(parent), m_refresh(std::move(refresh)), m_intervalMs(intervalMs) {
    m_deferred.setSingleShot(true);
    connect(&m_deferred, &QTimer::timeout, this, [this] {
        RunRefresh();
        // The wake-up for this timer is no news; the next wait must not schedule another refresh.
        m_skipNext = true;
    });
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CIdleRefresher::OnAboutToBlock);
    }
}

void CIdleRefresher::OnAboutToBlock() {
    if (m_skipNext) {
        m_skipNext = false;
        return;
    }
    if (!m_sinceLast.isValid() || m_sinceLast.elapsed() >= m_intervalMs) {
        RunRefresh();
    } else if (!m_deferred.isActive()) {
        m_deferred.start(static_cast<int>(m_intervalMs - m_sinceLast.elapsed()));
    }
}

void CIdleRefresher::RunRefresh() {
    m_sinceLast.restart();
    m_refresh();
}
