/*
 * Finds byte sequences in the capture with a matcher that follows the two directions separately.
 * The two find functions each run a new matcher, one forwards and one backwards over a reversed
 * pattern, and sort out hits of the two directions that interleave. The counter keeps one matcher
 * across calls, so its partial matches survive from one step to the next.
 */
#include "navigation/SequenceMatcher.h"

#include "capture/CaptureExport.h"
#include "capture/WordStore.h"

#include <algorithm>

CSequenceMatcher::CSequenceMatcher(const ByteSequence& sequence, bool reversed)
    : m_pattern(sequence.bytes), m_fail(sequence.bytes.size(), 0), m_ignoreCase(sequence.ignoreCase) {
    for (std::uint8_t& byte : m_pattern) {
        byte = Fold(byte);
    }
    if (reversed) {
        std::reverse(m_pattern.begin(), m_pattern.end());
    }
    // Runs after folding and reversing, because the table must describe the pattern as it is
    // compared. m_fail[i] is the length of the longest proper prefix that also ends at i: for 41
    // 41 42 it is 0, 1, 0.
    for (std::size_t i = 1, k = 0; i < m_pattern.size(); ++i) {
        while (k > 0 && m_pattern[i] != m_pattern[k]) {
            k = m_fail[k - 1];
        }
        if (m_pattern[i] == m_pattern[k]) {
            ++k;
        }
        m_fail[i] = k;
    }
    // Each lane is ruled out only by the opposite choice, so any other lane value uses both.
    m_lanes[0].used = sequence.lane != SequenceLane::Rxd;
    m_lanes[1].used = sequence.lane != SequenceLane::Txd;
    for (Lane& lane : m_lanes) {
        lane.ring.assign(m_pattern.size(), 0);
    }
}

// The old ring entries may stay: with `matched` at 0 they are not read before new words have
// replaced them.
void CSequenceMatcher::Reset() {
    for (Lane& lane : m_lanes) {
        lane.matched = 0;
        lane.ringAt = 0;
    }
}

std::optional<std::uint64_t> CSequenceMatcher::PartialStart(bool txd) const {
    const Lane& lane = m_lanes[txd ? 0 : 1];
    if (!lane.used || lane.matched == 0) {
        return std::nullopt;
    }
    const std::size_t n = m_pattern.size();
    // ringAt is the next slot to write, so going back `matched` slots reaches the first word of
    // the partial match. With n 4, ringAt 1 and matched 3 that is slot 2, followed by 3 and 0.
    return lane.ring[(lane.ringAt + n - lane.matched) % n];
}

std::optional<SequenceHit> CSequenceMatcher::Step(Lane& lane, std::uint8_t byte, std::uint64_t raw,
                                                  bool txd) {
    const std::size_t n = m_pattern.size();
    lane.ring[lane.ringAt % n] = raw;
    lane.ringAt = (lane.ringAt + 1) % n;
    // `matched` is below n on entry, so the index is valid. A mismatch falls back to the longest
    // prefix that still fits, without feeding earlier words again.
    while (lane.matched > 0 && m_pattern[lane.matched] != byte) {
        lane.matched = m_fail[lane.matched - 1];
    }
    if (m_pattern[lane.matched] == byte) {
        ++lane.matched;
    }
    if (lane.matched < n) {
        return std::nullopt;
    }
    // Keeps the end of this hit as a possible start of the next: 41 41 is found twice in 41 41 41.
    lane.matched = m_fail[n - 1];
    // The ring holds the n words of the hit; the oldest is where the next word goes.
    return SequenceHit{lane.ring[lane.ringAt], raw, txd};
}

namespace {

const ExportTick kNoTick = [](std::uint64_t /*done*/) { return true; };

// Whether `sequence` can be looked for at all.
bool Usable(const ByteSequence& sequence) {
    // An empty pattern must not reach Step, which divides by its length.
    return !sequence.bytes.empty() && sequence.bytes.size() <= kMostSequenceBytes;
}

} // namespace

std::optional<SequenceHit> FindNextSequence(const WordStore& words, const ByteSequence& sequence,
                                            std::uint64_t begin) {
    if (!Usable(sequence)) {
        return std::nullopt;
    }
    CSequenceMatcher matcher(sequence, false);
    std::optional<SequenceHit> best;
    const std::uint64_t total = words.size();
    for (std::uint64_t pos = begin; pos < total;) {
        const std::size_t chunk = pos >> WordStore::kChunkShift;
        const std::span<const CaptureWord> span = words.Chunk(chunk);
        const std::uint64_t base = std::uint64_t{chunk} << WordStore::kChunkShift;
        // The matcher lives outside the chunk loop, so a hit may cross a chunk boundary.
        for (std::size_t i = pos - base; i < span.size(); ++i) {
            const std::optional<SequenceHit> hit = matcher.Feed(span[i], base + i);
            if (hit && (!best || hit->first < best->first)) {
                best = hit;
            }
            if (best) {
                // Hits complete in the order of their last word: one of the other direction that began
                // earlier may still be under way.
                const std::optional<std::uint64_t> other = matcher.PartialStart(!best->txd);
                // With a TXD match under way since word 10 and an RXD hit at 12..14, the scan goes
                // on until the TXD match completes or its start moves past 12.
                if (!other || *other > best->first) {
                    return best;
                }
            }
        }
        pos = base + span.size();
    }
    return best;
}

std::optional<SequenceHit> FindPrevSequence(const WordStore& words, const ByteSequence& sequence,
                                            std::uint64_t end) {
    if (!Usable(sequence)) {
        return std::nullopt;
    }
    const std::uint64_t total = words.size();
    end = std::min(end, total);
    // A hit that begins before `end` may end after it: the scan begins behind the n - 1 words of each
    // direction that follow.
    const std::size_t more = sequence.bytes.size() - 1;
    // Direction counters start at n - 1 only where that direction is searched; otherwise the loop
    // would wait for words that do not matter.
    std::size_t txdLeft = sequence.lane != SequenceLane::Rxd ? more : 0;
    std::size_t rxdLeft = sequence.lane != SequenceLane::Txd ? more : 0;
    std::uint64_t from = end;
    while (from < total && (txdLeft > 0 || rxdLeft > 0)) {
        const CaptureWord word = words[from++];
        if (IsDataWord(word)) {
            std::size_t& left = IsTxd(word) ? txdLeft : rxdLeft;
            left -= left > 0 ? 1 : 0;
        }
    }
    // Fed backwards, a hit completes on its first word, so the first one completed before `end` is the
    // one with the largest first index.
    CSequenceMatcher matcher(sequence, true);
    for (std::uint64_t pos = from; pos > 0;) {
        const std::size_t chunk = (pos - 1) >> WordStore::kChunkShift;
        const std::span<const CaptureWord> span = words.Chunk(chunk);
        const std::uint64_t base = std::uint64_t{chunk} << WordStore::kChunkShift;
        for (std::size_t i = pos - base; i > 0; --i) {
            const std::uint64_t raw = base + i - 1;
            const std::optional<SequenceHit> hit = matcher.Feed(span[i - 1], raw);
            // Words from `end` on only prepare the matcher; a hit that begins among them does not
            // count.
            if (hit && raw < end) {
                // Fed backwards, the matcher's `first` is the last word in capture order, so the
                // two ends are swapped here.
                return SequenceHit{raw, hit->first, hit->txd};
            }
        }
        pos = base;
    }
    return std::nullopt;
}

bool CSequenceCounter::Advance(const WordStore& words, std::uint64_t most) {
    const std::uint64_t total = words.size();
    // Only a shrunken store is noticed here; for other words of equal or greater number the caller
    // must use Restart.
    if (m_position > total) {
        Restart(); // the words counted are no longer all there
    }
    // Compares the remainder rather than m_position + most, which could overflow for a huge
    // `most`.
    const std::uint64_t stop = total - m_position > most ? m_position + most : total;
    ForEachSpan(words, {m_position, stop}, kNoTick,
                [this](std::uint64_t first, std::span<const CaptureWord> span) {
                    for (std::size_t i = 0; i < span.size(); ++i) {
                        if (const auto hit = m_matcher.Feed(span[i], first + i)) {
                            ++m_hits;
                            // The end is one past the last word: a hit on words 5..7 is added as
                            // 5, 8.
                            m_marked.Add({hit->first, hit->last + 1});
                        }
                    }
                });
    m_position = stop;
    return m_position == total;
}

void CSequenceCounter::Restart() {
    m_matcher.Reset();
    m_position = 0;
    m_hits = 0;
    m_marked.Clear();
}
