/*
 * Queues word batches and the end reason under one mutex, and wakes the recorder through a
 * condition variable.
 */
#include "app/batch/CRecorderSink.h"

void CRecorderSink::PostWords(std::vector<CaptureWord>&& words) {
    {
        std::lock_guard lock(m_mutex);
        m_batches.push_back(std::move(words));
    }
    m_ready.notify_one();
}

void CRecorderSink::PostEnded(CaptureEnd reason) {
    {
        std::lock_guard lock(m_mutex);
        m_ended = reason;
    }
    m_ready.notify_one();
}

std::vector<std::vector<CaptureWord>> CRecorderSink::Take(std::chrono::milliseconds wait) {
    std::unique_lock lock(m_mutex);
    // An end reason stays set, so later calls return at once; batches queued before it can still
    // be taken.
    m_ready.wait_for(lock, wait, [this] { return !m_batches.empty() || m_ended.has_value(); });
    std::vector<std::vector<CaptureWord>> taken;
    taken.swap(m_batches);
    return taken;
}

std::optional<CaptureEnd> CRecorderSink::Ended() {
    std::lock_guard lock(m_mutex);
    return m_ended;
}
