#pragma once

#include "decode/overview/RowSpans.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Raw words to mark on the overview strip (search hits, frames with an error), as sorted spans that do
// not touch. Held to at most kMostSpans: past that, the spans are widened to a
// coarser grain (a power of two of words) and merged, so that a search with millions of hits costs a
// bounded memory and still marks every pixel row that holds one.
class MarkedSpans {
public:
    static constexpr std::size_t kMostSpans = std::size_t{1} << 16;

    void Clear();
    // Adds [span.first, span.last), merged with those it meets; fastest by rising first.
    void Add(RawSpan span);
    [[nodiscard]] const std::vector<RawSpan>& Spans() const { return m_spans; }
    [[nodiscard]] std::uint64_t Grain() const { return m_grain; }

private:
    void Coarsen();

    std::vector<RawSpan> m_spans;
    std::uint64_t m_grain = 1;
};

// For each pixel row (its raw words, rising, as the strip lays them out), whether a span of `marks`
// (sorted, as MarkedSpans holds them) meets it. A pixel row of no words meets none.
[[nodiscard]] std::vector<bool> MarkedPixels(std::span<const RawSpan> marks, std::span<const RawSpan> pixels);
