#pragma once

#include "decode/CFrameBatchFilter.h"
#include "decode/FrameBatch.h"
#include "decode/FrameFilter.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A filter on a thread of its own, so that a list of ten million frames fills without holding the window:
// the window's thread copies batches of closed frames in (CFrameBatchMaker), the worker tests them in
// order and keeps the numbers that pass until the window takes them. A new filter drops what the old one
// had queued or found.
class CFrameFilterWorker {
public:
    // `tested` is called on the worker's thread after each batch (to wake the window's thread).
    explicit CFrameFilterWorker(std::function<void()> tested);
    CFrameFilterWorker(const CFrameFilterWorker&) = delete;
    CFrameFilterWorker& operator=(const CFrameFilterWorker&) = delete;
    ~CFrameFilterWorker();

    // Tests the batches given from now on with `filter`, from frame 0.
    void Start(const FrameFilter& filter, FrameProtocol protocol, LineTiming timing);
    // Drops the filter and whatever it had queued or found.
    void Stop();
    void Push(FrameBatch&& batch);
    // Batches given and not yet tested.
    [[nodiscard]] std::size_t Queued() const;
    // Moves the frames found since the last call to the end of `out`; the frames tested so far.
    std::uint64_t Take(std::vector<std::uint64_t>& out);
    // Waits until every batch given is tested.
    void WaitIdle();

private:
    void Run();

    std::function<void()> m_testedCallback;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<FrameBatch> m_queue;
    std::shared_ptr<CFrameBatchFilter> m_filter;
    std::uint64_t m_generation = 0; // a batch tested under an older filter is thrown away
    bool m_testing = false;
    bool m_quit = false;
    std::vector<std::uint64_t> m_found;
    std::uint64_t m_tested = 0;
    std::thread m_thread; // last: starts when every member is ready
};
