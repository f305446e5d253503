/*
 * Queues file paths and opens them one at a time from a single-shot timer, so Add returns before
 * its file is opened.
 */
#include "app/instance/CPendingOpens.h"

#include <algorithm>

namespace {

// How often a file that had to wait looks again whether the window can take it.
constexpr int kRetryMs = 200;

} // namespace

CPendingOpens::CPendingOpens(std::function<bool()> ready, std::function<void(const QString&)> open)
    : m_ready(std::move(ready)), m_open(std::move(open)) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { OpenNext(); });
}

bool CPendingOpens::Add(const QString& path) {
    // A duplicate is accepted even when the queue is full.
    if (std::find(m_paths.begin(), m_paths.end(), path) == m_paths.end()) {
        if (m_paths.size() >= kMaxWaiting) {
            return false;
        }
        m_paths.push_back(path);
    }
    m_timer.start(0);
    return true;
}

void CPendingOpens::OpenNext() {
    if (m_opening || m_paths.empty()) {
        return;
    }
    if (!m_ready()) {
        m_timer.start(kRetryMs);
        return;
    }
    const QString path = m_paths.front();
    // Removed before opening, so the same path can queue again meanwhile.
    m_paths.pop_front();
    m_opening = true;
    m_open(path);
    m_opening = false;
    // A timeout during m_open returned without opening anything, so the timer is started again
    // here.
    if (!m_paths.empty()) {
        m_timer.start(0);
    }
}
