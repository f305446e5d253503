/*
 * Splits a filter into cheap tests on entry flags and heads, and a remainder that needs the
 * batch's words. Test runs the cheap tests first unless times are wanted; then every frame passes
 * through AddTimes before it can be rejected, as the estimator only moves forward. Word position,
 * last ticks and recent frame ends persist between calls, so batches must arrive in order without
 * gaps.
 */
#include "decode/CFrameBatchFilter.h"

#include <algorithm>

namespace {

// One more than the largest reply distance, 65535, so a request's slot is still intact when its
// response comes: frame 70000 can reach back to 4465, whose slot is next taken by frame 70001.
constexpr std::size_t kRecent = std::size_t{1} << 16;

} // namespace

CFrameBatchFilter::CFrameBatchFilter(const FrameFilter& filter, FrameProtocol protocol, LineTiming timing)
    : m_rest(filter), m_protocol(protocol), m_timing(timing), m_estimator(timing) {
    // Without a direction both stay 0, and the test (flags & 0) == 0 lets every frame through.
    if (filter.txd) {
        m_txdMask = 1U << FrameEntry::kTxdBit;
        m_txdValue = *filter.txd ? m_txdMask : 0U;
    }
    if (filter.errorsOnly) {
        m_errorMask = kFrameProblemMask & ~kProblemOpen;
    }
    m_byHead = filter.unit || filter.function;
    m_heads.unit = filter.unit;
    m_heads.function = filter.function;
    m_none = m_byHead && !IsModbus(protocol);
    // Cleared so that Empty() tells whether flags and heads alone decide the filter.
    m_rest.txd.reset();
    m_rest.errorsOnly = false;
    m_rest.unit.reset();
    m_rest.function.reset();
    if (m_rest.NeedsTimes()) {
        m_recent.resize(kRecent);
    }
}

std::uint64_t CFrameBatchFilter::TicksOf(const FrameBatch& batch, std::uint64_t index) {
    if (m_nextWord != 0 && index == m_nextWord - 1) {
        return m_lastTicks;
    }
    // Every word up to the index is fed, also those between frames; m_nextWord must not lie before
    // the batch's first word.
    const std::uint64_t end = std::min<std::uint64_t>(index + 1, batch.firstWord + batch.words.size());
    for (; m_nextWord < end; ++m_nextWord) {
        m_lastTicks = m_estimator.NextTicks(batch.words[m_nextWord - batch.firstWord]);
    }
    return m_lastTicks;
}

void CFrameBatchFilter::AddTimes(const FrameBatch& batch, Frame& frame) {
    const std::uint64_t character = std::uint64_t{m_timing.bitsPerCharacter} * 1000;
    frame.startMicroseconds = m_estimator.Microseconds(TicksOf(batch, frame.first));
    // One character past the last word's ticks is the frame's end: 10 bits add 10000 ticks.
    const std::uint64_t end = m_estimator.Microseconds(TicksOf(batch, frame.last) + character);
    frame.durationMicroseconds = end - std::min(end, frame.startMicroseconds);
    m_recent[frame.number % kRecent] = Recent{frame.number, end};
    if (frame.replyTo) {
        const Recent& request = m_recent[*frame.replyTo % kRecent];
        // The slot may hold another frame; the response time is then not set here. A request
        // ending at 5000 and a response starting at 7500 give 2500, an overlap 0.
        if (request.number == *frame.replyTo) {
            frame.responseMicroseconds =
                frame.startMicroseconds - std::min(frame.startMicroseconds, request.endMicroseconds);
        }
    }
}

void CFrameBatchFilter::Test(const FrameBatch& batch, std::vector<std::uint64_t>& out) {
    if (m_none) {
        return;
    }
    const bool indexOnly = m_rest.Empty();
    const bool times = m_rest.NeedsTimes();
    for (std::size_t i = 0; i < batch.entries.size(); ++i) {
        const FrameEntry& entry = batch.entries[i];
        const std::uint64_t number = batch.firstFrame + i;
        if (indexOnly) {
            if ((entry.flags & m_txdMask) == m_txdValue &&
                (m_errorMask == 0 || (entry.flags & m_errorMask) != 0) &&
                (!m_byHead || HeadMatches(m_heads, batch.heads[i]))) {
                out.push_back(number);
            }
            continue;
        }
        Frame frame = Frame::FromEntry(entry, number);
        // The times run along every frame in order, so that a response finds its request's end.
        if (times) {
            AddTimes(batch, frame);
        }
        if ((entry.flags & m_txdMask) != m_txdValue ||
            (m_errorMask != 0 && (entry.flags & m_errorMask) == 0) ||
            (m_byHead && !HeadMatches(m_heads, batch.heads[i]))) {
            continue;
        }
        m_bytes.clear();
        if (!m_rest.text.empty()) {
            const std::uint64_t end =
                std::min<std::uint64_t>(entry.Last() + 1, batch.firstWord + batch.words.size());
            for (std::uint64_t w = entry.First(); w < end; ++w) {
                const CaptureWord word = batch.words[w - batch.firstWord];
                // Other words are dropped, so the text is compared with the data bytes alone.
                if (IsDataWord(word)) {
                    m_bytes.push_back(DataByte(word));
                }
            }
        }
        if (FrameMatches(m_rest, m_protocol, frame, m_bytes)) {
            out.push_back(number);
        }
    }
}
