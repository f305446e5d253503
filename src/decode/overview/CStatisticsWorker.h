#pragma once

#include "decode/overview/CaptureStatistics.h"

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

// Counts the statistics of a range of a capture on a thread of its own, so that the window stays
// responsive. The words are read where the store keeps them, under a lease of its readers
// (CStoreReaders): a change to the store that could move them stops the count, which then ends without
// a result. The callbacks run on the worker's thread.
class CStatisticsWorker {
public:
    struct Callbacks {
        std::function<void(std::uint64_t done, std::uint64_t total)> progress;
        // The figures, or none when the count was cancelled or the store stopped it.
        std::function<void(std::optional<CaptureStatistics>)> finished;
    };

    CStatisticsWorker() = default;
    ~CStatisticsWorker();
    CStatisticsWorker(const CStatisticsWorker&) = delete;
    CStatisticsWorker& operator=(const CStatisticsWorker&) = delete;

    // Counts words [first, last) of `words`, after cancelling a count under way. On the store's thread.
    void Start(const WordStore& words, std::uint64_t first, std::uint64_t last, LineTiming timing,
               Callbacks callbacks);
    // Stops the count under way, if any, and waits for its thread, whose `finished` has run by then.
    void Cancel();

private:
    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
};
