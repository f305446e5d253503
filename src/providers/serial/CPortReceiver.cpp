#include "providers/serial/CPortReceiver.h"

#include <chrono>

std::uint64_t MonotonicNs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

bool CPortReceiver::Read(ISerialPort& port, bool parityChecked, provider::Error& error) {
    m_chunk.resize(kPortChunkBytes);
    const long got = port.Read(m_chunk.data(), m_chunk.size(), error);
    if (got < 0) {
        return false;
    }
    m_arrivalNs = MonotonicNs();
    const std::optional<ErrorCounts> counts = port.Counts();
    m_received.clear();
    m_decoder.Feed(std::span(m_chunk.data(), static_cast<std::size_t>(got)), m_received);
    m_flag = MarkFlag(parityChecked, m_counts, counts);
    m_counts = counts;
    return true;
}
