#include "decode/CGapFramer.h"

void CGapFramer::Feed(std::span<const CaptureWord> words, std::uint64_t index,
                      std::vector<ClosedFrame>& closed) {
    for (std::size_t k = 0; k < words.size(); ++k) {
        const CaptureWord w = words[k];
        const std::uint64_t i = index + k;
        if (IsDataWord(w)) {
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
            if (m_frame.bytes >= m_maxBytes) {
                closed.push_back(m_frame.Entry(kProblemLong));
                m_frame.open = false;
                m_overrun = true;
            }
        } else if (IsIdleWord(w) && IdleMilliseconds(w) >= m_gap) {
            if (m_frame.open) {
                closed.push_back(m_frame.Entry());
                m_frame.open = false;
            }
            m_overrun = false;
        }
    }
}

std::optional<ClosedFrame> CGapFramer::OpenFrame() const {
    if (!m_frame.open) {
        return std::nullopt;
    }
    return m_frame.Entry(kProblemOpen);
}
