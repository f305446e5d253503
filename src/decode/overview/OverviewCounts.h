#pragma once

#include "capture/CaptureWord.h"
#include "capture/ControlLines.h"

#include <array>
#include <cstdint>

// What the overview and the statistics count over a run of words. Directions are indexed RXD [0], TXD
// [1]; lines in the order of kControlLines. A control-line change is a data word whose line state differs
// from the data word before it (only data words carry the lines). `framing` counts every byte with the
// framing flag; `breaks` those of them that are breaks (IsBreak), as the box reports a break.
template <typename T> struct BasicOverviewCounts {
    T words = 0;
    std::array<T, 2> bytes{};
    T idleWords = 0;
    std::array<T, 2> parity{};
    std::array<T, 2> framing{};
    std::array<T, 2> breaks{};
    std::array<T, kControlLines.size()> lineChanges{};
    T marks = 0;

    template <typename U> BasicOverviewCounts& operator+=(const BasicOverviewCounts<U>& other) {
        words += static_cast<T>(other.words);
        idleWords += static_cast<T>(other.idleWords);
        marks += static_cast<T>(other.marks);
        for (std::size_t d = 0; d < 2; ++d) {
            bytes[d] += static_cast<T>(other.bytes[d]);
            parity[d] += static_cast<T>(other.parity[d]);
            framing[d] += static_cast<T>(other.framing[d]);
            breaks[d] += static_cast<T>(other.breaks[d]);
        }
        for (std::size_t l = 0; l < lineChanges.size(); ++l) {
            lineChanges[l] += static_cast<T>(other.lineChanges[l]);
        }
        return *this;
    }
    [[nodiscard]] T Errors() const { return parity[0] + parity[1] + framing[0] + framing[1]; }
    [[nodiscard]] T Breaks() const { return breaks[0] + breaks[1]; }
    [[nodiscard]] T LineChanges() const {
        T sum = 0;
        for (T n : lineChanges) {
            sum += n;
        }
        return sum;
    }
    friend bool operator==(const BasicOverviewCounts&, const BasicOverviewCounts&) = default;
};

// One summary entry: 32-bit counts (an entry covers fewer than 2^32 words).
using OverviewEntry = BasicOverviewCounts<std::uint32_t>;
// Sums over any range.
using OverviewCounts = BasicOverviewCounts<std::uint64_t>;

// Adds one word to `counts`. `lines` holds the line bits of the data word before (or kNoLines before the
// first) and is updated. Inline: the summaries call it for every word.
inline constexpr CaptureWord kNoLines = 0xFFFFFFFF;

template <typename T>
inline void CountWord(BasicOverviewCounts<T>& counts, CaptureWord w, CaptureWord& lines) {
    ++counts.words;
    counts.marks += (w >> 28) & 1;
    if (IsDataWord(w)) {
        const std::size_t d = (w >> 23) & 1;
        ++counts.bytes[d];
        counts.parity[d] += (w >> 22) & 1;
        counts.framing[d] += (w >> 21) & 1;
        counts.breaks[d] += IsBreak(w) ? 1 : 0;
        const CaptureWord now = w & CW_LINE_MASK;
        const CaptureWord changed = lines == kNoLines ? 0 : (now ^ lines);
        lines = now;
        if (changed != 0) {
            for (std::size_t l = 0; l < kControlLines.size(); ++l) {
                counts.lineChanges[l] += (changed & kControlLines[l].mask) != 0 ? 1 : 0;
            }
        }
    } else if (IsIdleWord(w)) {
        ++counts.idleWords;
    }
}
