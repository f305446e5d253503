#include "decode/CFrameFilterRun.h"

#include "decode/FrameBytes.h"

namespace {

// The unit and function filters read only the first bytes of a frame (an ASCII frame's ":" and four
// hex digits): reading the whole frame cost most of their time.
constexpr std::size_t kPrefixBytes = 5;

void FramePrefix(const WordStore& words, const FrameEntry& entry, std::vector<std::uint8_t>& out) {
    out.clear();
    const std::uint64_t end = std::min<std::uint64_t>(entry.Last() + 1, words.size());
    for (std::uint64_t i = entry.First(); i < end && out.size() < kPrefixBytes; ++i) {
        const CaptureWord w = words[i];
        if (IsDataWord(w)) {
            out.push_back(DataByte(w));
        }
    }
}

} // namespace

CFrameFilterRun::CFrameFilterRun(CFrameDecoder& decoder, const WordStore& words, FrameFilter filter)
    : m_decoder(decoder), m_words(words), m_filter(std::move(filter)) {
    if (m_filter.NeedsTimes()) {
        m_reader = std::make_unique<CFrameReader>(m_decoder, m_words);
    }
}

bool CFrameFilterRun::RunUntil(std::chrono::steady_clock::time_point deadline,
                               std::vector<std::uint64_t>& out) {
    const FrameProtocol protocol = m_decoder.Options().protocol;
    const std::uint64_t end = m_decoder.ClosedFrameCount();
    // The clock is read every few thousand frames: reading it costs more than testing a frame.
    constexpr std::uint64_t kClockStride = 4096;
    while (m_next < end) {
        const std::uint64_t stop = std::min(end, m_next + kClockStride);
        for (; m_next < stop; ++m_next) {
            const FrameEntry entry = m_decoder.Entry(m_next);
            const Frame frame = m_reader ? m_reader->Read(m_next) : Frame::FromEntry(entry, m_next);
            if (!m_filter.text.empty()) {
                FrameBytes(m_words, entry, m_bytes);
            } else if (m_filter.NeedsBytes()) {
                FramePrefix(m_words, entry, m_bytes);
            }
            if (FrameMatches(m_filter, protocol, frame, m_bytes)) {
                out.push_back(m_next);
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            break;
        }
    }
    return m_next >= end;
}
