#include "decode/CLineFramer.h"

CLineFramer::CLineFramer(std::vector<std::uint8_t> terminator, std::uint32_t maxBytes)
    : m_terminator(std::move(terminator)), m_maxBytes(maxBytes) {
    if (m_terminator.empty()) {
        m_terminator = {0x0D, 0x0A};
    }
    if (m_terminator.size() > kMaxTerminatorBytes) {
        m_terminator.resize(kMaxTerminatorBytes);
    }
}

bool CLineFramer::EndsWithTerminator() const {
    const std::size_t n = m_terminator.size();
    if (m_frame.bytes < n) {
        return false;
    }
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t at = (m_tailPos + kMaxTerminatorBytes - n + j) % kMaxTerminatorBytes;
        if (m_tail[at] != m_terminator[j]) {
            return false;
        }
    }
    return true;
}

void CLineFramer::Feed(std::span<const CaptureWord> words, std::uint64_t index,
                       std::vector<ClosedFrame>& closed) {
    for (std::size_t k = 0; k < words.size(); ++k) {
        const CaptureWord w = words[k];
        if (!IsDataWord(w)) {
            continue;
        }
        const std::uint64_t i = index + k;
        if (m_frame.open && OtherDirection(m_frame, w)) {
            closed.push_back(m_frame.Entry());
            m_frame.open = false;
            m_overrun = false;
        }
        if (m_frame.open && m_frame.SpanFull(i)) {
            closed.push_back(m_frame.Entry(kProblemLong));
            m_frame.open = false;
            m_overrun = true;
        }
        if (!m_frame.open) {
            m_frame.Start(i, w, m_overrun ? kProblemLong : 0);
        } else {
            m_frame.Add(i, w);
        }
        m_tail[m_tailPos] = DataByte(w);
        m_tailPos = (m_tailPos + 1) % kMaxTerminatorBytes;
        if (EndsWithTerminator()) {
            closed.push_back(m_frame.Entry());
            m_frame.open = false;
            m_overrun = false;
        } else if (m_frame.bytes >= m_maxBytes) {
            closed.push_back(m_frame.Entry(kProblemLong));
            m_frame.open = false;
            m_overrun = true;
        }
    }
}

std::optional<ClosedFrame> CLineFramer::OpenFrame() const {
    if (!m_frame.open) {
        return std::nullopt;
    }
    return m_frame.Entry(kProblemOpen);
}
