/*
 * Tests queued frame batches on one worker thread, which sleeps until Push or the destructor wakes
 * it. All shared state is guarded by m_mutex, which is let go during the test and the callback; a
 * generation number tells whether the filter changed meanwhile.
 */
#include "decode/CFrameFilterWorker.h"

CFrameFilterWorker::CFrameFilterWorker(std::function<void()> tested)
    : m_testedCallback(std::move(tested)), m_thread([this] { Run(); }) {}

CFrameFilterWorker::~CFrameFilterWorker() {
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
        // Batches still queued are dropped; one being tested is finished before the join returns.
        m_queue.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void CFrameFilterWorker::Start(const FrameFilter& filter, FrameProtocol protocol, LineTiming timing) {
    auto test = std::make_shared<CFrameBatchFilter>(filter, protocol, timing);
    const std::lock_guard lock(m_mutex);
    ++m_generation;
    m_filter = std::move(test);
    m_queue.clear();
    m_found.clear();
    m_tested = 0;
}

void CFrameFilterWorker::Stop() {
    const std::lock_guard lock(m_mutex);
    ++m_generation;
    m_filter.reset();
    m_queue.clear();
    m_found.clear();
    m_tested = 0;
}

void CFrameFilterWorker::Push(FrameBatch&& batch) {
    {
        const std::lock_guard lock(m_mutex);
        if (!m_filter) {
            return;
        }
        m_queue.push_back(std::move(batch));
    }
    m_wake.notify_one();
}

std::size_t CFrameFilterWorker::Queued() const {
    const std::lock_guard lock(m_mutex);
    // The batch being tested has left the queue but still counts.
    return m_queue.size() + (m_testing ? 1 : 0);
}

std::uint64_t CFrameFilterWorker::Take(std::vector<std::uint64_t>& out) {
    const std::lock_guard lock(m_mutex);
    out.insert(out.end(), m_found.begin(), m_found.end());
    m_found.clear();
    return m_tested;
}

void CFrameFilterWorker::WaitIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_testing; });
}

void CFrameFilterWorker::Run() {
    std::vector<std::uint64_t> found;
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
        if (m_quit) {
            return;
        }
        FrameBatch batch = std::move(m_queue.front());
        m_queue.pop_front();
        // This reference keeps the filter alive if Start or Stop replaces it during the test. It
        // is not null: Push takes no batch without a filter, and Stop empties the queue.
        const std::shared_ptr<CFrameBatchFilter> filter = m_filter;
        const std::uint64_t generation = m_generation;
        m_testing = true;
        lock.unlock();
        found.clear();
        filter->Test(batch, found);
        lock.lock();
        m_testing = false;
        if (generation == m_generation) {
            m_found.insert(m_found.end(), found.begin(), found.end());
            m_tested = batch.EndFrame();
        }
        m_idle.notify_all();
        if (m_testedCallback) {
            // Unlocked, so that the callback may call Take or Queued without a deadlock.
            lock.unlock();
            m_testedCallback();
            lock.lock();
        }
    }
}
