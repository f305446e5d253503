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
    if (m_frame.frame.bytes < n) {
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
    words = IndexedWords(words, index);
    for (std::size_t k = 0; k < words.size(); ++k) {
        const CaptureWord w = words[k];
        if (!IsDataWord(w)) {
            continue;
        }
        m_frame.Add(w, index + k, closed);
        m_tail[m_tailPos] = DataByte(w);
        m_tailPos = (m_tailPos + 1) % kMaxTerminatorBytes;
        if (EndsWithTerminator()) {
            m_frame.End(closed);
        } else if (m_frame.frame.bytes >= m_maxBytes) {
            m_frame.Cut(closed);
        }
    }
}
