#include "decode/overview/CStatisticsWorker.h"

#include "capture/CStoreReaders.h"
#include "capture/WordStore.h"

#include <memory>

CStatisticsWorker::~CStatisticsWorker() {
    Cancel();
}

void CStatisticsWorker::Start(const WordStore& words, std::uint64_t first, std::uint64_t last,
                              LineTiming timing, Callbacks callbacks) {
    Cancel();
    m_cancel.store(false, std::memory_order_relaxed);
    // Taken here, with the chunks, so that no change slips in between.
    auto lease = std::make_unique<CStoreReaders::Lease>(words.Readers());
    WordChunks chunks = ChunksOf(words);
    m_thread = std::thread([this, lease = std::move(lease), chunks = std::move(chunks), first, last, timing,
                            callbacks = std::move(callbacks)]() mutable {
        const auto progress = [&](std::uint64_t done, std::uint64_t total) {
            if (m_cancel.load(std::memory_order_relaxed) || lease->Stopped()) {
                return false;
            }
            if (callbacks.progress) {
                callbacks.progress(done, total);
            }
            return true;
        };
        std::optional<CaptureStatistics> stats = ComputeStatistics(chunks, first, last, timing, progress);
        // The store may have waited for the last words of a count to change them: the figures are old then.
        if (lease->Stopped()) {
            stats.reset();
        }
        // Let go of the words before telling: the store's thread may be waiting for that.
        chunks.clear();
        lease.reset();
        if (callbacks.finished) {
            callbacks.finished(std::move(stats));
        }
    });
}

void CStatisticsWorker::Cancel() {
    if (m_thread.joinable()) {
        m_cancel.store(true, std::memory_order_relaxed);
        m_thread.join();
    }
}
