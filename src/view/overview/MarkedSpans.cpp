/*
 * Keeps marked words as a sorted list of separate spans and finds which pixel rows they meet. Add
 * rounds each span to the current grain and merges it in place; when the list grows too long,
 * Coarsen trades precision for fewer spans.
 */
#include "view/overview/MarkedSpans.h"

#include <algorithm>
#include <iterator>

void MarkedSpans::Clear() {
    m_spans.clear();
    m_grain = 1;
}

void MarkedSpans::Add(RawSpan span) {
    if (span.first >= span.last) {
        return;
    }
    // Rounds outwards, so no marked word is lost: with a grain of 4, [5, 10) becomes [4, 12). The
    // mask needs a power of two.
    span.first &= ~(m_grain - 1);
    span.last = (span.last + m_grain - 1) & ~(m_grain - 1);
    // Mostly at the end; a frame of one direction may close after a later one of the other.
    auto at = std::upper_bound(m_spans.begin(), m_spans.end(), span.first,
                               [](std::uint64_t first, const RawSpan& s) { return first < s.first; });
    if (at != m_spans.begin() && std::prev(at)->last >= span.first) {
        --at;
        at->last = std::max(at->last, span.last);
    } else {
        at = m_spans.insert(at, span);
    }
    // The grown span may now reach several later ones.
    auto next = std::next(at);
    while (next != m_spans.end() && next->first <= at->last) {
        at->last = std::max(at->last, next->last);
        ++next;
    }
    m_spans.erase(std::next(at), next);
    if (m_spans.size() > kMostSpans) {
        Coarsen();
    }
}

// Goes down to half the limit, leaving room so that the next Add doesn't coarsen again.
void MarkedSpans::Coarsen() {
    while (m_spans.size() > kMostSpans / 2) {
        m_grain *= 2;
        std::vector<RawSpan> merged;
        merged.reserve(m_spans.size());
        for (RawSpan s : m_spans) {
            s.first &= ~(m_grain - 1);
            s.last = (s.last + m_grain - 1) & ~(m_grain - 1);
            if (!merged.empty() && s.first <= merged.back().last) {
                merged.back().last = std::max(merged.back().last, s.last);
            } else {
                merged.push_back(s);
            }
        }
        m_spans.swap(merged);
    }
}

// Because rows rise, `from` only moves forward; a long mark stays current for several rows.
std::vector<bool> MarkedPixels(std::span<const RawSpan> marks, std::span<const RawSpan> pixels) {
    std::vector<bool> marked(pixels.size(), false);
    auto from = marks.begin();
    for (std::size_t y = 0; y < pixels.size(); ++y) {
        const RawSpan p = pixels[y];
        if (p.first >= p.last) {
            continue;
        }
        // The first mark that ends after the pixel row's first word.
        from = std::upper_bound(from, marks.end(), p.first,
                                [](std::uint64_t first, const RawSpan& m) { return first < m.last; });
        marked[y] = from != marks.end() && from->first < p.last;
    }
    return marked;
}
