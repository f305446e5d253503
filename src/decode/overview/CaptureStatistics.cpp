/*
 * Computes the figures of a range of a capture in one walk from its first word. The WordStore
 * overload takes the chunks and hands them to the chunk overload, which runs ForWords twice: over
 * the words before the range, only to advance the time estimator and the line state, then over the
 * range itself, to count. Both walks share the estimator and `lines`, so they must run in this
 * order.
 */
#include "decode/overview/CaptureStatistics.h"

#include "capture/CTimeEstimator.h"
#include "capture/WordStore.h"

#include <algorithm>
#include <bit>

namespace {

// Words between two calls of the progress function: often enough to stop within a millisecond or so.
constexpr std::uint64_t kProgressStep = std::uint64_t{1} << 18;

// Calls f(index, word) for words [first, last) of `chunks` in order, asking `progress` between steps;
// false when it stopped the walk.
template <typename F>
bool ForWords(const WordChunks& chunks, std::uint64_t first, std::uint64_t last, std::uint64_t done,
              std::uint64_t total, const StatisticsProgress& progress, F&& f) {
    std::uint64_t base = 0;
    std::uint64_t nextCall = done + kProgressStep;
    for (const std::span<const CaptureWord> chunk : chunks) {
        const std::uint64_t end = base + chunk.size();
        for (std::uint64_t i = std::max(first, base); i < std::min(last, end);) {
            // A step ends at the range's end, the chunk's end or the next progress call, whichever
            // comes first. `done` runs on across chunks, so 2^18 words may span several of them; a
            // walk of fewer words never asks `progress`.
            const std::uint64_t stop = std::min({last, end, i + (nextCall - done)});
            for (; i < stop; ++i, ++done) {
                f(i, chunk[i - base]);
            }
            if (done >= nextCall) {
                if (progress && !progress(done, total)) {
                    return false;
                }
                nextCall = done + kProgressStep;
            }
        }
        base = end;
        if (base >= last) {
            break;
        }
    }
    return true;
}

} // namespace

std::size_t CaptureStatistics::IdleBucketOf(std::uint32_t milliseconds) {
    // The bit width is the bucket: 0 ms gives 0, 1 ms gives 1, 5 ms (binary 101) gives 3, which
    // holds [4, 8). Values must stay below 2^24 to index the histogram.
    return static_cast<std::size_t>(std::bit_width(milliseconds));
}

std::uint32_t CaptureStatistics::IdleBucketFloor(std::size_t k) {
    return k == 0 ? 0 : std::uint32_t{1} << (k - 1);
}

WordChunks ChunksOf(const WordStore& words) {
    WordChunks chunks;
    chunks.reserve(words.ChunkCount());
    for (std::size_t k = 0; k < words.ChunkCount(); ++k) {
        chunks.push_back(words.Chunk(k));
    }
    return chunks;
}

CaptureStatistics ComputeStatistics(const WordStore& words, std::uint64_t first, std::uint64_t last,
                                    LineTiming timing) {
    // Without a progress function nothing can stop the walk, so the optional holds a value here.
    return *ComputeStatistics(ChunksOf(words), first, last, timing, {});
}

std::optional<CaptureStatistics> ComputeStatistics(const WordChunks& chunks, std::uint64_t first,
                                                   std::uint64_t last, LineTiming timing,
                                                   const StatisticsProgress& progress) {
    std::uint64_t size = 0;
    for (const std::span<const CaptureWord> chunk : chunks) {
        size += chunk.size();
    }
    CaptureStatistics stats;
    // `last` is clamped first so that `first` can be held to it: for 100 words, [150, 300) becomes
    // the empty [100, 100).
    last = std::min(last, size);
    first = std::min(first, last);
    stats.first = first;
    stats.last = last;
    CTimeEstimator estimator(timing);
    CaptureWord lines = kNoLines;
    // The words before the range count as read: the walk over them is as long as any other.
    const bool before = ForWords(chunks, 0, first, 0, last, progress, [&](std::uint64_t, CaptureWord w) {
        (void)estimator.NextTicks(w);
        if (IsDataWord(w)) {
            lines = w & CW_LINE_MASK;
        }
    });
    if (!before) {
        return std::nullopt;
    }
    if (first == last) {
        stats.startMicroseconds = stats.endMicroseconds =
            estimator.Microseconds(estimator.GetState().lastEnd);
        return stats;
    }
    CaptureStatistics::Second current;
    bool any = false;
    const auto close = [&] {
        if (!any) {
            return;
        }
        stats.perSecond.push_back(current);
        for (std::size_t d = 0; d < 2; ++d) {
            // Strictly greater keeps the earliest of equal seconds and leaves a direction without
            // bytes at zero.
            if (current.bytes[d] > stats.busiest[d].bytes) {
                stats.busiest[d] = {current.second, current.bytes[d]};
            }
        }
    };
    const bool counted =
        ForWords(chunks, first, last, first, last, progress, [&](std::uint64_t i, CaptureWord w) {
            // Each word must pass through the estimator once, whatever its kind, because its state
            // carries on to the next word.
            const std::uint64_t us = estimator.Microseconds(estimator.NextTicks(w));
            if (i == first) {
                stats.startMicroseconds = us;
            }
            CountWord(stats.counts, w, lines);
            if (IsDataWord(w)) {
                const std::uint64_t second = us / 1000000;
                if (!any || second != current.second) {
                    close();
                    current = {second, {}, i};
                    any = true;
                }
                ++current.bytes[IsTxd(w) ? 1 : 0];
            } else if (IsIdleWord(w)) {
                ++stats.idleHistogram[CaptureStatistics::IdleBucketOf(IdleMilliseconds(w))];
            }
        });
    if (!counted) {
        return std::nullopt;
    }
    // No later byte closes the last second, so it is stored here; without bytes this does nothing.
    close();
    stats.endMicroseconds = estimator.Microseconds(estimator.GetState().lastEnd);
    return stats;
}
