#include "decode/overview/CaptureStatistics.h"

#include "capture/CTimeEstimator.h"
#include "capture/WordStore.h"

#include <algorithm>
#include <bit>

std::size_t CaptureStatistics::IdleBucketOf(std::uint32_t milliseconds) {
    return static_cast<std::size_t>(std::bit_width(milliseconds));
}

std::uint32_t CaptureStatistics::IdleBucketFloor(std::size_t k) {
    return k == 0 ? 0 : std::uint32_t{1} << (k - 1);
}

CaptureStatistics ComputeStatistics(const WordStore& words, std::uint64_t first, std::uint64_t last,
                                    LineTiming timing) {
    CaptureStatistics stats;
    last = std::min<std::uint64_t>(last, words.size());
    first = std::min(first, last);
    stats.first = first;
    stats.last = last;
    CTimeEstimator estimator(timing);
    CaptureWord lines = kNoLines;
    for (std::uint64_t i = 0; i < first; ++i) {
        const CaptureWord w = words[i];
        (void)estimator.NextTicks(w);
        if (IsDataWord(w)) {
            lines = w & CW_LINE_MASK;
        }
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
            if (current.bytes[d] > stats.busiest[d].bytes) {
                stats.busiest[d] = {current.second, current.bytes[d]};
            }
        }
    };
    for (std::uint64_t i = first; i < last; ++i) {
        const CaptureWord w = words[i];
        const std::uint64_t us = estimator.Microseconds(estimator.NextTicks(w));
        if (i == first) {
            stats.startMicroseconds = us;
        }
        CountWord(stats.counts, w, lines);
        if (IsDataWord(w)) {
            const std::uint64_t second = us / 1000000;
            if (!any || second != current.second) {
                close();
                current = {second, {}};
                any = true;
            }
            ++current.bytes[IsTxd(w) ? 1 : 0];
        } else if (IsIdleWord(w)) {
            ++stats.idleHistogram[CaptureStatistics::IdleBucketOf(IdleMilliseconds(w))];
        }
    }
    close();
    stats.endMicroseconds = estimator.Microseconds(estimator.GetState().lastEnd);
    return stats;
}
