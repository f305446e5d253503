#pragma once

#include "capture/CTimeEstimator.h"
#include "capture/WordStore.h"
#include "decode/CTransactionMatcher.h"
#include "decode/Frame.h"
#include "decode/FramingOptions.h"
#include "decode/IFramer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The frames of one capture by one framing rule, kept up to date as the capture grows: each call decodes
// only the words that came since the last one, so the cost follows the new words, never the whole capture.
// The frame still open at the end of the decoded words is reported as the last frame, marked open, and
// completed when more words come. A large capture can be decoded in slices (DecodeUntil), each returning
// by a deadline and resumed by the next call. The index costs 16 bytes per frame and holds no byte: the
// bytes stay in the capture, read through FrameBytes.
class CFrameDecoder {
public:
    explicit CFrameDecoder(FramingOptions options);
    CFrameDecoder(const CFrameDecoder&) = delete;
    CFrameDecoder& operator=(const CFrameDecoder&) = delete;

    [[nodiscard]] const FramingOptions& Options() const { return m_options; }

    // Decodes the words from DecodedTo() to `end` (at most words.size()). Returns the number of the first
    // frame that is new or changed (the open frame changes as it grows). A capture shorter than the words
    // decoded before is another capture: the decoder starts again.
    std::uint64_t DecodeTo(const WordStore& words, std::uint64_t end);
    // The same, but returns once `deadline` has passed, maybe before `end`; call again to go on.
    std::uint64_t DecodeUntil(const WordStore& words, std::uint64_t end,
                              std::chrono::steady_clock::time_point deadline);
    [[nodiscard]] std::uint64_t DecodedTo() const { return m_next; }

    // Closed frames and the open one, if any (the last).
    [[nodiscard]] std::uint64_t FrameCount() const { return m_index.size() + (m_open ? 1 : 0); }
    [[nodiscard]] std::uint64_t ClosedFrameCount() const { return m_index.size(); }
    [[nodiscard]] bool HasOpenFrame() const { return m_open.has_value(); }
    // Frame `number` (below FrameCount()), without its times.
    [[nodiscard]] FrameEntry Entry(std::uint64_t number) const;
    [[nodiscard]] Frame At(std::uint64_t number) const { return Frame::FromEntry(Entry(number), number); }
    // Frame `number` with its estimated times, read from the words from a checkpoint of the time estimate
    // (every kTimeStride frames, built on first use). For every frame in order, CFrameReader is quicker.
    [[nodiscard]] Frame WithTimes(const WordStore& words, std::uint64_t number);
    // The unit and function closed frame `number` begins with (known for Modbus frames only).
    [[nodiscard]] FrameHead Head(std::uint64_t number) const {
        return number < m_index.size() ? m_index.Head(number) : FrameHead{};
    }
    // The closed frames from `number` on that lie in one piece of the index.
    [[nodiscard]] CFrameIndex::Run ClosedRun(std::uint64_t number) const { return m_index.RunAt(number); }
    // The first frame whose last word is at or after raw index `rawIndex`; FrameCount() when none.
    [[nodiscard]] std::uint64_t FrameAtOrAfter(std::uint64_t rawIndex) const;

    // Forgets every frame: the capture was replaced.
    void Reset();
    [[nodiscard]] std::size_t MemoryBytes() const;

    static constexpr std::uint64_t kTimeStride = 64;

    // Captures from this many new words on are framed on several threads where the rule allows.
    static constexpr std::uint64_t kParallelWords = std::uint64_t{1} << 22;
    // At most `threads` threads (at least one) from now on; by default as many as the processors this
    // process may run on, up to 16.
    void SetThreads(unsigned threads) { m_threads = std::max(threads, 1U); }
    [[nodiscard]] unsigned Threads() const { return m_threads; }

private:
    // Frames [m_next, end) on several threads, cut apart at pauses that leave the framer as new; false,
    // with nothing done, where the rule has no such pause or the words are too few.
    bool DecodeParallel(const WordStore& words, std::uint64_t end);
    void FeedPiece(const WordStore& store, std::span<const CaptureWord> words, std::uint64_t index);
    void RefreshOpen();
    // The time estimate's state before the first word of frame `block` * kTimeStride.
    const TimeEstimateState& TimeState(const WordStore& words, std::uint64_t block);

    FramingOptions m_options;
    std::unique_ptr<IFramer> m_framer;
    CTransactionMatcher m_matcher;
    CTransactionMatcher::Index m_index;
    std::optional<FrameEntry> m_open;
    std::uint64_t m_next = 0;
    std::vector<ClosedFrame> m_closed;
    std::vector<TimeEstimateState> m_timeStates;
    unsigned m_threads;
};
