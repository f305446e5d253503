#include "capture/CStoreReaders.h"

CStoreReaders::Lease::Lease(CStoreReaders& readers) : m_readers(readers) {
    const std::lock_guard lock(readers.m_mutex);
    m_generation = readers.m_generation.load(std::memory_order_relaxed);
    readers.m_active.fetch_add(1, std::memory_order_relaxed);
}

CStoreReaders::Lease::~Lease() {
    // Notified under the lock: StopAll may destroy the readers as soon as it can take it.
    const std::lock_guard lock(m_readers.m_mutex);
    m_readers.m_active.fetch_sub(1, std::memory_order_release);
    m_readers.m_left.notify_all();
}

void CStoreReaders::StopAll() noexcept {
    if (m_active.load(std::memory_order_acquire) == 0) {
        return;
    }
    std::unique_lock lock(m_mutex);
    m_generation.fetch_add(1, std::memory_order_release);
    m_left.wait(lock, [this] { return m_active.load(std::memory_order_relaxed) == 0; });
}
