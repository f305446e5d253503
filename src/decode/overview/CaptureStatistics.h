#pragma once

#include "capture/CaptureWord.h"
#include "capture/LineTiming.h"
#include "decode/overview/OverviewCounts.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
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
        std::uint64_t firstWord = 0;          // raw index of its first byte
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

// The words of a capture as its chunks in order, each full but the last (WordStore::Chunk): what a count
// on another thread reads, taken on the store's thread.
using WordChunks = std::vector<std::span<const CaptureWord>>;
[[nodiscard]] WordChunks ChunksOf(const WordStore& words);
// Told how many of the words to read have been read, now and then; false stops the count.
using StatisticsProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;
// The same count over `chunks`, none when `progress` stopped it.
[[nodiscard]] std::optional<CaptureStatistics> ComputeStatistics(const WordChunks& chunks,
                                                                 std::uint64_t first, std::uint64_t last,
                                                                 LineTiming timing,
                                                                 const StatisticsProgress& progress);
