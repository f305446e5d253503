#pragma once

#include "capture/CaptureWord.h"
#include "navigation/ByteSequence.h"
#include "view/overview/MarkedSpans.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class WordStore;

// A streaming matcher of a byte sequence over capture words fed one by one, in either order: each
// direction keeps its own partial match (Knuth-Morris-Pratt), so overlapping hits are all found. Fed
// backwards with a reversed sequence, a hit completes on its first word.
class CSequenceMatcher {
public:
    // `sequence` must hold 1 .. kMostSequenceBytes bytes.
    CSequenceMatcher(const ByteSequence& sequence, bool reversed);

    // Feeds word `raw`; returns the hit it completes. The hit's `first` is the word fed first (forwards:
    // the hit's first byte; backwards: its last byte) and `last` this word.
    std::optional<SequenceHit> Feed(CaptureWord word, std::uint64_t raw) {
        if (!IsDataWord(word)) {
            return std::nullopt;
        }
        const bool txd = IsTxd(word);
        if (!m_lanes[txd ? 0 : 1].used) {
            return std::nullopt;
        }
        return Step(m_lanes[txd ? 0 : 1], Fold(DataByte(word)), raw, txd);
    }
    void Reset();
    // The raw index of the first word of the direction's match under way, or nullopt when none is.
    [[nodiscard]] std::optional<std::uint64_t> PartialStart(bool txd) const;

private:
    struct Lane {
        bool used = false;
        std::size_t matched = 0;
        std::vector<std::uint64_t> ring; // raw index of the last words fed, by matched length
        std::size_t ringAt = 0;
    };
    [[nodiscard]] std::uint8_t Fold(std::uint8_t byte) const {
        return m_ignoreCase && byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - 'a' + 'A')
                                                          : byte;
    }
    std::optional<SequenceHit> Step(Lane& lane, std::uint8_t byte, std::uint64_t raw, bool txd);

    std::vector<std::uint8_t> m_pattern; // folded, reversed when fed backwards
    std::vector<std::size_t> m_fail;     // KMP failure function
    bool m_ignoreCase;
    std::array<Lane, 2> m_lanes; // TXD, RXD
};

// The hit with the smallest first index at or after `begin`, or nullopt.
[[nodiscard]] std::optional<SequenceHit> FindNextSequence(const WordStore& words,
                                                          const ByteSequence& sequence, std::uint64_t begin);
// The hit with the largest first index before `end`, or nullopt.
[[nodiscard]] std::optional<SequenceHit> FindPrevSequence(const WordStore& words,
                                                          const ByteSequence& sequence, std::uint64_t end);

// Counts every hit (overlapping ones too) of a capture in steps, so that a big capture is counted
// without holding up the window; words appended later are counted on from where it stopped.
class CSequenceCounter {
public:
    explicit CSequenceCounter(const ByteSequence& sequence) : m_matcher(sequence, false) {}

    // Feeds at most `most` further words of `words`; returns whether every word is counted.
    bool Advance(const WordStore& words, std::uint64_t most);
    [[nodiscard]] std::uint64_t Hits() const { return m_hits; }
    // The words of the hits counted so far, for the overview strip.
    [[nodiscard]] const MarkedSpans& Marked() const { return m_marked; }
    // Words counted so far.
    [[nodiscard]] std::uint64_t Position() const { return m_position; }
    // From the start again (other words altogether).
    void Restart();

private:
    CSequenceMatcher m_matcher;
    std::uint64_t m_position = 0;
    std::uint64_t m_hits = 0;
    MarkedSpans m_marked;
};
