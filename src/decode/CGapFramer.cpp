/*
 * Ends a frame at an idle word of at least m_gap milliseconds and cuts it on reaching m_maxBytes;
 * shorter idles leave it open, also across calls of Feed.
 */
#include "decode/CGapFramer.h"

void CGapFramer::Feed(std::span<const CaptureWord> words, std::uint64_t index,
                      std::vector<ClosedFrame>& closed) {
    words = IndexedWords(words, index);
    for (std::size_t k = 0; k < words.size(); ++k) {
        const CaptureWord w = words[k];
        if (IsDataWord(w)) {
            m_frame.Add(w, index + k, closed);
            if (m_frame.frame.bytes >= m_maxBytes) {
                m_frame.Cut(closed);
            }
        } else if (IsIdleWord(w) && IdleMilliseconds(w) >= m_gap) {
            m_frame.End(closed);
        }
    }
}
