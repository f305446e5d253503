#include "decode/CFrameDecoder.h"

#include "decode/CModbusRtuFramer.h"

#include <algorithm>
#include <atomic>
#include <sched.h>
#include <thread>

namespace {

// Words framed between two looks at the clock or at the closed frames.
constexpr std::uint64_t kPieceWords = std::uint64_t{1} << 16;
// At most this many words per call framed on threads when the caller has a deadline, so that one call
// stays short.
constexpr std::uint64_t kParallelBatchWords = std::uint64_t{1} << 24;
constexpr unsigned kMaxThreads = 16;

using Index = CTransactionMatcher::Index;

// Frames `piece` (raw index `index` on) with `framer`, matching transactions with `matcher` into `frames`
// and keeping the heads of Modbus frames.
void FeedMatched(const WordStore& words, FrameProtocol protocol, IFramer& framer, CModbusRtuFramer* rtu,
                 std::span<const CaptureWord> piece, std::uint64_t index, CTransactionMatcher* matcher,
                 Index& frames, std::vector<ClosedFrame>& closed) {
    if (rtu != nullptr) {
        rtu->FeedInto(piece, index, matcher, frames);
        return;
    }
    closed.clear();
    framer.Feed(piece, index, closed);
    for (ClosedFrame& c : closed) {
        if (matcher != nullptr) {
            matcher->Match(c, frames.size(), frames);
            frames.push_back(c.entry, ReadFrameHead(protocol, words, c.entry));
        } else {
            frames.push_back(c.entry);
        }
    }
}

// Frames [begin, end) of `words` with `framer`, matching transactions with `matcher` into `frames`.
void FrameRange(const WordStore& words, FrameProtocol protocol, std::uint64_t begin, std::uint64_t end,
                IFramer& framer, CTransactionMatcher* matcher, Index& frames,
                std::vector<ClosedFrame>& closed) {
    auto* rtu = dynamic_cast<CModbusRtuFramer*>(&framer);
    while (begin < end) {
        const std::span<const CaptureWord> chunk = words.Chunk(begin >> WordStore::kChunkShift);
        const std::uint64_t offset = begin & WordStore::kChunkMask;
        const std::uint64_t n = std::min({chunk.size() - offset, end - begin, kPieceWords});
        FeedMatched(words, protocol, framer, rtu, chunk.subspan(offset, n), begin, matcher, frames, closed);
        begin += n;
    }
}

// The first idle word at or after `from` and before `end` that is a pause of at least `ms`; `end` if none.
std::uint64_t NextSync(const WordStore& words, std::uint64_t from, std::uint64_t end, std::uint32_t ms) {
    for (std::uint64_t i = from; i < end; ++i) {
        const CaptureWord w = words[i];
        if (!IsDataWord(w) && IsIdleWord(w) && IdleMilliseconds(w) >= ms) {
            return i;
        }
    }
    return end;
}

constexpr std::uint16_t kMatcherProblems = kProblemTimeout | kProblemNoRequest;

// The processors this process may run on (a process pinned to one core gains nothing from threads).
unsigned UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0) {
        return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
    }
    return std::max(std::thread::hardware_concurrency(), 1U);
}

} // namespace

CFrameDecoder::CFrameDecoder(FramingOptions options)
    : m_options(std::move(options)), m_framer(MakeFramer(m_options)),
      m_threads(std::min(kMaxThreads, UsableProcessors())) {}

void CFrameDecoder::Reset() {
    m_framer = MakeFramer(m_options);
    m_matcher.Reset();
    m_index.clear();
    m_open.reset();
    m_next = 0;
    m_closed.clear();
    m_timeStates.clear();
}

void CFrameDecoder::FeedPiece(const WordStore& store, std::span<const CaptureWord> words,
                              std::uint64_t index) {
    FeedMatched(store, m_options.protocol, *m_framer, dynamic_cast<CModbusRtuFramer*>(m_framer.get()), words,
                index, IsModbus(m_options.protocol) ? &m_matcher : nullptr, m_index, m_closed);
}

bool CFrameDecoder::DecodeParallel(const WordStore& words, std::uint64_t end) {
    const std::optional<std::uint32_t> sync = m_framer->SyncMilliseconds();
    const unsigned threads = m_threads;
    if (!sync || threads < 2) {
        return false;
    }
    // Slice k ends with a pause that leaves the framer as new, so slice k + 1 begins with a new framer.
    // Each on cache lines of its own: threads write their slices' counts all the time.
    struct alignas(64) Slice {
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
        std::unique_ptr<IFramer> framer;
        CTransactionMatcher matcher; // from no request pending: checked against the truth afterwards
        Index frames;
        std::vector<ClosedFrame> closed;
        std::uint64_t offset = 0; // number of its first frame
    };
    // More slices than threads, taken in turn, so that a thread the system holds back holds up little.
    const unsigned wanted = threads * 4;
    std::vector<Slice> slices(1);
    slices[0].begin = m_next;
    const std::uint64_t length = end - m_next;
    for (unsigned k = 1; k < wanted; ++k) {
        const std::uint64_t from = std::max(m_next + length * k / wanted, slices.back().begin);
        const std::uint64_t at = NextSync(words, from, end, *sync);
        if (at + 1 >= end) {
            break;
        }
        slices.back().end = at + 1;
        slices.emplace_back().begin = at + 1;
    }
    slices.back().end = end;
    if (slices.size() < 2) {
        return false;
    }
    const bool modbus = IsModbus(m_options.protocol);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t k = next++; k < slices.size(); k = next++) {
            Slice& s = slices[k];
            if (k == 0) {
                FrameRange(words, m_options.protocol, s.begin, s.end, *m_framer,
                           modbus ? &m_matcher : nullptr, m_index, m_closed);
            } else {
                s.framer = m_framer->Fresh();
                FrameRange(words, m_options.protocol, s.begin, s.end, *s.framer,
                           modbus ? &s.matcher : nullptr, s.frames, s.closed);
                s.frames.ShrinkToFit();
                s.closed = {};
            }
        }
    };
    {
        std::vector<std::thread> workers;
        for (unsigned t = 1; t < std::min<std::size_t>(threads, slices.size()); ++t) {
            workers.emplace_back(work);
        }
        work();
        for (std::thread& t : workers) {
            t.join();
        }
    }
    for (std::size_t k = 1; k < slices.size(); ++k) {
        slices[k].offset = m_index.size();
        m_index.Splice(std::move(slices[k].frames));
    }
    // Each slice's first frames were matched without the request that may be pending before them: match
    // them again with the truth, beside a matcher that starts as the slice's did, until both agree.
    for (std::size_t k = 1; modbus && k < slices.size(); ++k) {
        const Slice& s = slices[k];
        CTransactionMatcher replay;
        Index replayed;
        std::vector<std::uint16_t> original; // the problems the slice gave the frames matched again
        bool agreed = false;
        const std::uint64_t count =
            (k + 1 < slices.size() ? slices[k + 1].offset : m_index.size()) - s.offset;
        for (std::uint64_t j = 0; j < count; ++j) {
            CTransactionMatcher shifted = replay;
            shifted.Shift(s.offset);
            if (shifted.SameState(m_matcher, 0)) {
                // From here on the slice matched as the truth would; a timeout it gave the pending request
                // came from a frame after this one, so it stands.
                std::uint64_t pending = 0;
                if (m_matcher.Pending(pending) && pending >= s.offset &&
                    pending - s.offset < original.size()) {
                    m_index.at(pending).AddProblems(original[pending - s.offset] & kProblemTimeout);
                }
                agreed = true;
                break;
            }
            FrameEntry& e = m_index.at(s.offset + j);
            original.push_back(e.Problems());
            e.ClearProblems(kMatcherProblems);
            e.SetRole(FrameRole::None);
            e.replyDistance = 0;
            ClosedFrame truth = CModbusRtuFramer::Facts(words, e);
            ClosedFrame again = truth;
            m_matcher.Match(truth, s.offset + j, m_index);
            m_index.at(s.offset + j) = truth.entry;
            replay.Match(again, j, replayed);
            replayed.push_back(again.entry);
        }
        if (agreed) {
            m_matcher = s.matcher;
            m_matcher.Shift(s.offset);
        }
    }
    m_framer = std::move(slices.back().framer);
    m_next = end;
    return true;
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
    const bool bounded = deadline != std::chrono::steady_clock::time_point::max();
    if (end - std::min(end, m_next) >= kParallelWords &&
        DecodeParallel(words, bounded ? std::min(end, m_next + kParallelBatchWords) : end)) {
        RefreshOpen();
        return firstChanged;
    }
    while (m_next < end) {
        const std::span<const CaptureWord> chunk = words.Chunk(m_next >> WordStore::kChunkShift);
        const std::uint64_t offset = m_next & WordStore::kChunkMask;
        const std::uint64_t n = std::min({chunk.size() - offset, end - m_next, kPieceWords});
        FeedPiece(words, chunk.subspan(offset, n), m_next);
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
