#pragma once

#include "capture/WordStore.h"
#include "decode/CFrameDecoder.h"
#include "decode/CFrameReader.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <vector>

// What the Modbus transactions of a range of frames add up to: one row per unit and function, and the
// totals. Built in one pass over the frames by CTransactionStatsBuilder, which can go on as frames come.

// Response times: a histogram in buckets of a 1-2-5 series of milliseconds, and how often each time in
// whole microseconds came, for exact percentiles. The box measures pauses in whole milliseconds and the
// characters in between take fixed times, so a line has few distinct response times: the percentiles
// cost a walk over those, not over every response.
struct ResponseTimes {
    // Bucket 0 holds [0, 0.1 ms), bucket k holds [BucketFloor(k), BucketFloor(k + 1)), the last one
    // everything from 5 s; the floors are 0, 0.1, 0.2, 0.5, 1, 2, 5, ... 2000, 5000 ms.
    static constexpr std::size_t kBuckets = 16;

    std::uint64_t count = 0;
    std::uint64_t minMicroseconds = 0; // both 0 while count is 0
    std::uint64_t maxMicroseconds = 0;
    std::array<std::uint64_t, kBuckets> histogram{};
    std::map<std::uint64_t, std::uint64_t> counts; // microseconds -> how many times

    void Add(std::uint64_t microseconds);
    [[nodiscard]] static std::size_t BucketOf(std::uint64_t microseconds);
    // The smallest time bucket k holds, in microseconds.
    [[nodiscard]] static std::uint64_t BucketFloor(std::size_t k);

    friend bool operator==(const ResponseTimes&, const ResponseTimes&) = default;
};

// The p-th percentile (0..100) of the times in microseconds, interpolated linearly between the closest
// ranks (numpy's default): of one time that time, the median of two their mean. None without a time.
[[nodiscard]] std::optional<double> Percentile(const ResponseTimes& times, double p);

// The four figures a table shows, in microseconds; all none without a time.
struct ResponseTimeFigures {
    std::optional<double> min, median, p99, max;
};
[[nodiscard]] ResponseTimeFigures Figures(const ResponseTimes& times);

struct TransactionRow {
    std::uint8_t unit = 0;
    std::uint8_t function = 0; // without the exception bit
    std::uint64_t requests = 0;
    std::uint64_t responses = 0;  // exception responses included
    std::uint64_t exceptions = 0; // responses with the exception bit
    std::uint64_t timeouts = 0;   // requests without an answer before the next request
    std::uint64_t crcErrors = 0;  // frames of this unit and function with a bad check sum
    ResponseTimes times;          // of the responses paired with their request

    friend bool operator==(const TransactionRow&, const TransactionRow&) = default;
};

struct TransactionStats {
    std::uint64_t frames = 0; // every frame in the range, of any protocol
    std::uint64_t errors = 0; // frames with a problem (a frame still open is none)
    // The sums of the rows (unit and function unused) and every response time; its crcErrors also counts
    // the frames with a bad check sum that belong to no row (any protocol).
    TransactionRow total;
    std::vector<TransactionRow> rows; // in the order their first frame came

    // The row of `unit` and `function` (its exception bit ignored), or nullptr.
    [[nodiscard]] const TransactionRow* Find(std::uint8_t unit, std::uint8_t function) const;

    friend bool operator==(const TransactionStats&, const TransactionStats&) = default;
};

// Counts the closed frames of a decoder whose first word lies in [firstWord, lastWord), in order, as far
// as the decoder has decoded; call again after the decoder went on to count the new frames (live). A
// request's timeout is known only when the next request comes, so it is counted then (past the range's end
// too). The decoder and the words must outlive the builder; when the decoder starts again (Reset, another
// capture), so must the builder. Not thread-safe: run it on the thread that runs the decoder.
class CTransactionStatsBuilder {
public:
    static constexpr std::uint64_t kAllWords = std::numeric_limits<std::uint64_t>::max();

    CTransactionStatsBuilder(CFrameDecoder& decoder, const WordStore& words, std::uint64_t firstWord = 0,
                             std::uint64_t lastWord = kAllWords);

    // Counts frames until every closed frame is counted (true) or `deadline` has passed (false).
    bool AddUntil(std::chrono::steady_clock::time_point deadline);
    void AddAll() { AddUntil(std::chrono::steady_clock::time_point::max()); }
    // The number of the next frame to count.
    [[nodiscard]] std::uint64_t Next() const { return m_next; }
    [[nodiscard]] const TransactionStats& Stats() const { return m_stats; }

private:
    void Add(const Frame& frame);
    TransactionRow& RowOf(std::uint8_t unit, std::uint8_t function);
    void ResolvePending(const Frame& frame);

    CFrameDecoder& m_decoder;
    CFrameReader m_reader;
    std::uint64_t m_lastWord;
    std::uint64_t m_next;
    TransactionStats m_stats;
    std::vector<std::int32_t> m_rowOf; // by unit * 128 + function: index into rows, -1 none
    // The latest request counted whose answer or timeout is still to come, and its row.
    std::optional<std::uint64_t> m_pending;
    std::size_t m_pendingRow = 0;
    bool m_pendingCountedAsError = false; // its timeout, if it comes, is then no new error
};

// The statistics of the frames whose first word lies in [firstWord, lastWord), after decoding whatever
// words of `words` the decoder has not decoded yet.
[[nodiscard]] TransactionStats
ComputeTransactionStats(CFrameDecoder& decoder, const WordStore& words, std::uint64_t firstWord = 0,
                        std::uint64_t lastWord = CTransactionStatsBuilder::kAllWords);
