/*
 * Collects the raw-word spans of closed frames that have problems, picking up at each call where
 * the last one stopped. The decoder's address and the number of frames looked at decide whether
 * the collected spans still hold.
 */
#include "view/overview/CFrameErrorMarkers.h"

#include "decode/CFrameDecoder.h"
#include "view/CFramesModel.h"

const MarkedSpans& CFrameErrorMarkers::Marked() {
    const CFrameDecoder* decoder = m_model.Framing() ? m_model.Decoder() : nullptr;
    // Fewer closed frames than already looked at means that the same decoder has begun again, so
    // the old spans are dropped.
    if (decoder != m_decoder || (decoder != nullptr && decoder->ClosedFrameCount() < m_seen)) {
        m_decoder = decoder;
        m_seen = 0;
        m_marked.Clear();
    }
    if (decoder == nullptr) {
        return m_marked;
    }
    const std::uint64_t closed = decoder->ClosedFrameCount();
    for (; m_seen < closed; ++m_seen) {
        const FrameEntry entry = decoder->Entry(m_seen);
        if (entry.Problems() != 0) {
            // Last() is the frame's final word, while a span ends one past it.
            m_marked.Add({entry.First(), entry.Last() + 1});
        }
    }
    return m_marked;
}
