#include "providers/serial/CLineRecorder.h"

#include <algorithm>

void CLineRecorder::Record(bool txd, std::uint64_t arrivalNs, std::span<const ReceivedByte> chunk,
                           CaptureWord lines, CaptureWord markFlag, std::vector<CaptureWord>& words) {
    if (chunk.empty()) {
        return;
    }
    const std::uint64_t onLine = m_characterNs * chunk.size();
    const std::uint64_t start = arrivalNs > onLine ? arrivalNs - onLine : 0;
    constexpr std::uint64_t kNsPerMs = 1'000'000;
    if (m_seen && start >= m_busyUntil + kNsPerMs) {
        // To the nearest millisecond: truncating made every idle time up to a millisecond short.
        const std::uint64_t ms = (start - m_busyUntil + kNsPerMs / 2) / kNsPerMs;
        words.push_back(CW_IDLE | static_cast<CaptureWord>(std::min<std::uint64_t>(ms, kMaxIdleMs)));
    }
    m_busyUntil = m_seen ? std::max(m_busyUntil, arrivalNs) : arrivalNs;
    m_seen = true;
    const CaptureWord common = CW_DATA | (txd ? CW_TXD : 0) | (lines & CW_LINE_MASK);
    for (const ReceivedByte& byte : chunk) {
        words.push_back(common | byte.value | (byte.marked ? markFlag : 0));
    }
}
