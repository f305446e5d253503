/*
 * Keeps a first-in, first-out queue in one vector: bytes go in at the end and leave by advancing
 * m_head, so a take moves none of the bytes that stay. The space in front of m_head is reclaimed
 * when the queue runs empty or on a later append.
 */
#include "boxsim/CByteQueue.h"

#include <algorithm>
#include <cstring>

void CByteQueue::Append(std::span<const std::uint8_t> bytes) {
    Compact();
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void CByteQueue::AppendWord(CaptureWord word) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(word >> 24),
                                   static_cast<std::uint8_t>(word >> 16),
                                   static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
    Append(bytes);
}

std::size_t CByteQueue::Take(std::span<std::uint8_t> out) {
    const std::size_t n = std::min(out.size(), Size());
    // With nothing to copy, either pointer may be null, which memcpy must not get.
    if (n > 0) {
        std::memcpy(out.data(), m_bytes.data() + m_head, n);
    }
    m_head += n;
    if (m_head == m_bytes.size()) {
        Clear();
    }
    return n;
}

void CByteQueue::Clear() {
    m_bytes.clear();
    m_head = 0;
}

// Drops the bytes already taken once they are at least half the storage, so appends stay amortised.
void CByteQueue::Compact() {
    if (m_head > 0 && m_head * 2 >= m_bytes.size()) {
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_head));
        m_head = 0;
    }
}
