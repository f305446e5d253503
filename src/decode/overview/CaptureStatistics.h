#pragma once

#include "capture/LineTiming.h"
#include "decode/overview/OverviewCounts.h"

#include <array>
#include <cstdint>
#include <vector>

class WordStore;

// The figures of a range of a capture that the statistics window and `--stats` show. Times are the
// capture's estimated times (CTimeEstimator) in microseconds since its first word.
struct CaptureStatistics {
    // Idle times in buckets by powers of two: bucket 0 holds 0 ms, bucket k (k >= 1) holds
    // [2^(k-1), 2^k) ms; 25 buckets reach the largest idle time the box reports.
    static constexpr std::size_t kIdleBuckets = 25;

    struct Second {
        std::uint64_t second = 0;             // whole seconds since the capture began
        std::array<std::uint64_t, 2> bytes{}; // RXD, TXD
        friend bool operator==(const Second&, const Second&) = default;
    };

    std::uint64_t first = 0; // raw words [first, last)
    std::uint64_t last = 0;
    OverviewCounts counts;
    std::uint64_t startMicroseconds = 0; // time of the first word
    std::uint64_t endMicroseconds = 0;   // end of the last character or pause
    struct Busiest {
        std::uint64_t second = 0;
        std::uint64_t bytes = 0; // none when the direction carried no byte
        friend bool operator==(const Busiest&, const Busiest&) = default;
    };
    std::array<Busiest, 2> busiest{}; // per direction; the earliest of equals
    std::array<std::uint64_t, kIdleBuckets> idleHistogram{};
    std::vector<Second> perSecond; // the seconds that carry bytes, in order

    [[nodiscard]] std::uint64_t DurationMicroseconds() const { return endMicroseconds - startMicroseconds; }
    [[nodiscard]] static std::size_t IdleBucketOf(std::uint32_t milliseconds);
    // The smallest idle time bucket k holds.
    [[nodiscard]] static std::uint32_t IdleBucketFloor(std::size_t k);
};

// The statistics of words [first, last) of `words` (clamped to its size), with the line's timing. One
// pass over the words from the capture's start (the times before the range decide the times in it).
[[nodiscard]] CaptureStatistics ComputeStatistics(const WordStore& words, std::uint64_t first,
                                                  std::uint64_t last, LineTiming timing);
