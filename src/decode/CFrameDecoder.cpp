#include "decode/CFrameDecoder.h"

#include <algorithm>

namespace {

// Words framed between two looks at the clock or at the closed frames.
constexpr std::uint64_t kPieceWords = std::uint64_t{1} << 16;

} // namespace

CFrameDecoder::CFrameDecoder(FramingOptions options)
    : m_options(std::move(options)), m_framer(MakeFramer(m_options)) {}

void CFrameDecoder::Reset() {
    m_framer = MakeFramer(m_options);
    m_matcher.Reset();
    m_index.Reset();
    m_open.reset();
    m_next = 0;
    m_closed.clear();
    m_timeStates.clear();
}

void CFrameDecoder::FeedPiece(std::span<const CaptureWord> words, std::uint64_t index) {
    m_closed.clear();
    m_framer->Feed(words, index, m_closed);
    const bool modbus = IsModbus(m_options.protocol);
    for (ClosedFrame& c : m_closed) {
        if (modbus) {
            m_matcher.Match(c, m_index.size(), m_index);
        }
        m_index.push_back(c.entry);
    }
}

void CFrameDecoder::RefreshOpen() {
    const std::optional<ClosedFrame> open = m_framer->OpenFrame();
    m_open = open ? std::optional<FrameEntry>(open->entry) : std::nullopt;
}

std::uint64_t CFrameDecoder::DecodeUntil(const WordStore& words, std::uint64_t end,
                                         std::chrono::steady_clock::time_point deadline) {
    if (words.size() < m_next) {
        Reset();
    }
    const std::uint64_t firstChanged = m_index.size();
    end = std::min<std::uint64_t>(end, words.size());
    while (m_next < end) {
        const std::span<const CaptureWord> chunk = words.Chunk(m_next >> WordStore::kChunkShift);
        const std::uint64_t offset = m_next & WordStore::kChunkMask;
        const std::uint64_t n = std::min({chunk.size() - offset, end - m_next, kPieceWords});
        FeedPiece(chunk.subspan(offset, n), m_next);
        m_next += n;
        if (std::chrono::steady_clock::now() >= deadline) {
            break;
        }
    }
    RefreshOpen();
    return firstChanged;
}

std::uint64_t CFrameDecoder::DecodeTo(const WordStore& words, std::uint64_t end) {
    return DecodeUntil(words, end, std::chrono::steady_clock::time_point::max());
}

FrameEntry CFrameDecoder::Entry(std::uint64_t number) const {
    if (number < m_index.size()) {
        return m_index[number];
    }
    return m_open.value_or(FrameEntry{});
}

std::uint64_t CFrameDecoder::FrameAtOrAfter(std::uint64_t rawIndex) const {
    std::uint64_t low = 0;
    std::uint64_t high = m_index.size();
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (m_index[middle].Last() < rawIndex) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low == m_index.size() && m_open && m_open->Last() < rawIndex) {
        return FrameCount();
    }
    return low;
}

const TimeEstimateState& CFrameDecoder::TimeState(const WordStore& words, std::uint64_t block) {
    if (m_timeStates.empty()) {
        CTimeEstimator estimator(m_options.timing);
        const std::uint64_t first = Entry(0).First();
        for (std::uint64_t i = 0; i < first; ++i) {
            (void)estimator.NextTicks(words[i]);
        }
        m_timeStates.push_back(estimator.GetState());
    }
    while (m_timeStates.size() <= block) {
        const std::uint64_t from = Entry((m_timeStates.size() - 1) * kTimeStride).First();
        const std::uint64_t to = Entry(m_timeStates.size() * kTimeStride).First();
        CTimeEstimator estimator(m_options.timing, m_timeStates.back());
        for (std::uint64_t i = from; i < to; ++i) {
            (void)estimator.NextTicks(words[i]);
        }
        m_timeStates.push_back(estimator.GetState());
    }
    return m_timeStates[block];
}

Frame CFrameDecoder::WithTimes(const WordStore& words, std::uint64_t number) {
    Frame frame = At(number);
    if (number >= FrameCount() || frame.last >= words.size()) {
        return frame;
    }
    // Checkpoints stand at closed frames only: the open frame is reached from the last of them.
    const std::uint64_t block =
        std::min(number, std::max<std::uint64_t>(m_index.size(), 1) - 1) / kTimeStride;
    CTimeEstimator estimator(m_options.timing, TimeState(words, block));
    const std::uint64_t character = std::uint64_t{m_options.timing.bitsPerCharacter} * 1000;
    std::uint64_t startTicks = 0;
    std::uint64_t lastTicks = 0;
    for (std::uint64_t i = Entry(block * kTimeStride).First(); i <= frame.last; ++i) {
        const std::uint64_t ticks = estimator.NextTicks(words[i]);
        if (i == frame.first) {
            startTicks = ticks;
        }
        lastTicks = ticks;
    }
    frame.startMicroseconds = estimator.Microseconds(startTicks);
    const std::uint64_t end = estimator.Microseconds(lastTicks + character);
    frame.durationMicroseconds = end - std::min(end, frame.startMicroseconds);
    if (frame.replyTo && *frame.replyTo < number) {
        const Frame request = WithTimes(words, *frame.replyTo);
        const std::uint64_t requestEnd = request.startMicroseconds + request.durationMicroseconds;
        frame.responseMicroseconds = frame.startMicroseconds - std::min(frame.startMicroseconds, requestEnd);
    }
    return frame;
}

std::size_t CFrameDecoder::MemoryBytes() const {
    return sizeof(*this) + m_index.CapacityBytes() + m_closed.capacity() * sizeof(ClosedFrame) +
           m_timeStates.capacity() * sizeof(TimeEstimateState);
}
