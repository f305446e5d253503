/*
 * Walks the decoder's closed frames in order and tallies requests, responses, errors and response
 * times, in total and per unit and function. Whether a request went unanswered shows only later,
 * so it is held as pending until its response or the next request settles it, even when that frame
 * lies past the range. Response times are kept as a count per distinct value, which gives
 * percentiles without storing each sample, and also as a histogram.
 */
#include "decode/TransactionStats.h"

#include "decode/FrameHead.h"
#include "decode/FrameProblem.h"
#include "decode/ModbusFunctions.h"

#include <algorithm>

namespace {

// The lowest time of each bucket, in microseconds. They must start at 0 and ascend, since BucketOf
// does a binary search; raising kBuckets without adding floors would leave zeros at the end and
// break that order.
constexpr std::array<std::uint64_t, ResponseTimes::kBuckets> kBucketFloors = {
    0,      100,    200,     500,     1'000,   2'000,     5'000,     10'000,
    20'000, 50'000, 100'000, 200'000, 500'000, 1'000'000, 2'000'000, 5'000'000};

// One key for each unit (256) and function code without its exception bit (128).
constexpr std::size_t kRowKeys = 256 * 128;

// The time of rank `k` (from 0) among `times`, walking the distinct times in order.
double AtRank(const ResponseTimes& times, std::uint64_t k) {
    // The number of samples up to and including the current time. With 100 seen twice and 300
    // once, ranks 0 and 1 give 100 and rank 2 gives 300.
    std::uint64_t below = 0;
    for (const auto& [microseconds, count] : times.counts) {
        below += count;
        if (k < below) {
            return static_cast<double>(microseconds);
        }
    }
    // A rank past the last sample gives the longest time.
    return static_cast<double>(times.maxMicroseconds);
}

// Linear interpolation between the closest ranks, as numpy's default.
double PercentileOf(const ResponseTimes& times, double p) {
    // Needs at least one sample, as count - 1 would wrap at 0; both callers check. For 100, 200,
    // 300 and 400 at 50 percent, h is 1.5, so the result is 200 + 0.5 * (300 - 200) = 250.
    const double h = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(times.count - 1);
    const auto lo = static_cast<std::uint64_t>(h);
    const double low = AtRank(times, lo);
    if (h == static_cast<double>(lo)) {
        return low;
    }
    return low + (h - static_cast<double>(lo)) * (AtRank(times, lo + 1) - low);
}

} // namespace

void ResponseTimes::Add(std::uint64_t microseconds) {
    // The first sample sets the minimum outright, so its initial value does not matter.
    minMicroseconds = count == 0 ? microseconds : std::min(minMicroseconds, microseconds);
    maxMicroseconds = std::max(maxMicroseconds, microseconds);
    ++count;
    ++histogram[BucketOf(microseconds)];
    ++counts[microseconds];
}

std::size_t ResponseTimes::BucketOf(std::uint64_t microseconds) {
    // Finds the first floor above the time; the bucket is the one before it. A time of 100 finds
    // the floor 200 at index 2 and goes to bucket 1. As the first floor is 0, the subtraction
    // cannot go below zero, and times from 5,000,000 up land in the last bucket.
    const auto it = std::upper_bound(kBucketFloors.begin(), kBucketFloors.end(), microseconds);
    return static_cast<std::size_t>(it - kBucketFloors.begin()) - 1;
}

std::uint64_t ResponseTimes::BucketFloor(std::size_t k) {
    return kBucketFloors[std::min(k, kBuckets - 1)];
}

std::optional<double> Percentile(const ResponseTimes& times, double p) {
    if (times.count == 0) {
        return std::nullopt;
    }
    return PercentileOf(times, p);
}

ResponseTimeFigures Figures(const ResponseTimes& times) {
    ResponseTimeFigures f;
    if (times.count == 0) {
        return f;
    }
    f.min = static_cast<double>(times.minMicroseconds);
    f.max = static_cast<double>(times.maxMicroseconds);
    f.median = PercentileOf(times, 50.0);
    f.p99 = PercentileOf(times, 99.0);
    return f;
}

const TransactionRow* TransactionStats::Find(std::uint8_t unit, std::uint8_t function) const {
    // An exception response shares the row of its function, so 0x83 finds the row of 3. The
    // pointer returned refers into rows and ends with any change that moves them.
    const std::uint8_t base = function & 0x7F;
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const TransactionRow& r) {
        return r.unit == unit && r.function == base;
    });
    return it == rows.end() ? nullptr : &*it;
}

CTransactionStatsBuilder::CTransactionStatsBuilder(CFrameDecoder& decoder, const WordStore& words,
                                                   std::uint64_t firstWord, std::uint64_t lastWord)
    : m_decoder(decoder), m_reader(decoder, words), m_lastWord(lastWord),
      m_next(decoder.FrameAtOrAfter(firstWord)), m_rowOf(kRowKeys, -1) {
    // The frame that holds the range's first word began before it: not in the range.
    if (m_next < decoder.ClosedFrameCount() && decoder.Entry(m_next).First() < firstWord) {
        ++m_next;
    }
}

// Returns true once the range is done or the frames closed at the time of the call are used up,
// false when the deadline stopped it first. m_next keeps the place, so a further call goes on from
// there.
bool CTransactionStatsBuilder::AddUntil(std::chrono::steady_clock::time_point deadline) {
    const std::uint64_t closed = m_decoder.ClosedFrameCount();
    std::uint64_t checked = 0;
    while (m_next < closed) {
        const FrameEntry entry = m_decoder.Entry(m_next);
        // A frame belongs to the range by its first word, and m_lastWord itself is outside.
        if (entry.First() >= m_lastWord) {
            // Past the range: only the pending request's fate is still to learn.
            if (!m_pending) {
                return true;
            }
            ResolvePending(m_decoder.At(m_next));
            ++m_next;
            continue;
        }
        Add(m_reader.Read(m_next));
        ++m_next;
        // Reads the clock once per 1024 frames added, so a call can run somewhat past its
        // deadline.
        if ((++checked & 1023) == 0 && std::chrono::steady_clock::now() >= deadline) {
            return m_next >= closed;
        }
    }
    return true;
}

void CTransactionStatsBuilder::ResolvePending(const Frame& frame) {
    if (!m_pending) {
        return;
    }
    // The next request ends the wait for the pending one. Its problems are read from the decoder
    // again here, because the timeout may have been marked after it was added.
    if (frame.role == FrameRole::Request) {
        if ((m_decoder.Entry(*m_pending).Problems() & kProblemTimeout) != 0) {
            ++m_stats.rows[m_pendingRow].timeouts;
            ++m_stats.total.timeouts;
            // A request that already had a problem when added was counted as an error then; this
            // keeps it from counting twice.
            if (!m_pendingCountedAsError) {
                ++m_stats.errors;
            }
        }
        // A response that answers some other request leaves the pending one waiting.
        m_pending.reset();
    } else if (frame.role == FrameRole::Response && frame.replyTo == m_pending) {
        m_pending.reset();
    }
}

TransactionRow& CTransactionStatsBuilder::RowOf(std::uint8_t unit, std::uint8_t function) {
    // Unit 1 with function 3 or 0x83 gives key 1 * 128 + 3 = 131. m_rowOf maps the key to an index
    // in rows, or -1 before the pair is first seen, so rows stand in order of first appearance.
    // The reference returned holds until a later call adds a row.
    const std::size_t key = std::size_t{unit} * 128 + (function & 0x7F);
    if (m_rowOf[key] < 0) {
        m_rowOf[key] = static_cast<std::int32_t>(m_stats.rows.size());
        TransactionRow row;
        row.unit = unit;
        row.function = function & 0x7F;
        m_stats.rows.push_back(std::move(row));
    }
    return m_stats.rows[static_cast<std::size_t>(m_rowOf[key])];
}

void CTransactionStatsBuilder::Add(const Frame& frame) {
    TransactionStats& s = m_stats;
    ++s.frames;
    // A frame that is merely still open is not an error.
    if ((frame.problems & ~kProblemOpen) != 0) {
        ++s.errors;
    }
    const bool crc = (frame.problems & kProblemCrc) != 0;
    if (crc) {
        // Counted before the head is looked at, so the total can exceed the sum of the rows: a
        // frame without a known head has no row.
        ++s.total.crcErrors;
    }
    // Must come before the switch, where a request takes over m_pending; the old one would
    // otherwise be lost unsettled.
    ResolvePending(frame);
    const FrameProtocol protocol = m_decoder.Options().protocol;
    const FrameHead stored = m_decoder.Head(frame.number);
    const FrameHead* head = IsModbus(protocol) && stored.known ? &stored : nullptr;
    if (head == nullptr) {
        return;
    }
    switch (frame.role) {
    case FrameRole::Request: {
        TransactionRow& row = RowOf(head->unit, head->function);
        ++row.requests;
        ++s.total.requests;
        row.crcErrors += crc ? 1 : 0;
        // Unit 0 is the Modbus broadcast address, which no device answers, so there is no reply to
        // wait for.
        if (head->unit != 0) {
            m_pending = frame.number;
            m_pendingCountedAsError = (frame.problems & ~kProblemOpen) != 0;
            // Kept as an index, since rows may move in memory when a new one is added.
            m_pendingRow = static_cast<std::size_t>(&row - s.rows.data());
        }
        break;
    }
    case FrameRole::Response: {
        TransactionRow& row = RowOf(head->unit, head->function);
        ++row.responses;
        ++s.total.responses;
        if ((head->function & kModbusExceptionBit) != 0) {
            ++row.exceptions;
            ++s.total.exceptions;
        }
        row.crcErrors += crc ? 1 : 0;
        // Not each response has a time; those without one still count as responses but stay out of
        // the percentiles.
        if (frame.responseMicroseconds) {
            row.times.Add(*frame.responseMicroseconds);
            s.total.times.Add(*frame.responseMicroseconds);
        }
        break;
    }
    case FrameRole::None:
        // A frame no transaction took, but whose check sum failed: shown under the unit and function it
        // names where that function is one Modbus has.
        if (crc && FindModbusFunction(head->function & 0x7F) != nullptr) {
            // Just the row is raised, as the total already includes this frame.
            ++RowOf(head->unit, head->function).crcErrors;
        }
        break;
    }
}

TransactionStats ComputeTransactionStats(CFrameDecoder& decoder, const WordStore& words,
                                         std::uint64_t firstWord, std::uint64_t lastWord) {
    // Decodes all the words, not just those up to lastWord, so that frames after the range can
    // settle a request left pending at its end.
    decoder.DecodeTo(words, words.size());
    CTransactionStatsBuilder builder(decoder, words, firstWord, lastWord);
    builder.AddAll();
    return builder.Stats();
}
