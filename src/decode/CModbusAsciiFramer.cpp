#include "decode/CModbusAsciiFramer.h"

#include "decode/HexDigit.h"
#include "decode/ModbusCandidates.h"

#include <algorithm>

void CModbusAsciiFramer::Describe(ClosedFrame& frame) const {
    frame.unit = m_head[0];
    frame.function = m_head[1];
    // The LRC is the last decoded byte.
    const ModbusCandidates candidates =
        ModbusCandidates::For(m_head.data(), std::min<std::size_t>(m_decoded, m_head.size()), 1);
    frame.fitsRequest = candidates.FitsRequest(m_decoded);
    frame.fitsResponse = candidates.FitsResponse(m_decoded);
}

std::uint16_t CModbusAsciiFramer::EndProblems(bool lineFault) const {
    std::uint16_t problems = 0;
    const ModbusCandidates candidates =
        ModbusCandidates::For(m_head.data(), std::min<std::size_t>(m_decoded, m_head.size()), 1);
    if (lineFault || m_nibble >= 0) {
        problems |= kProblemFormat;
    }
    const std::uint32_t shortest = candidates.Shortest();
    if (m_decoded < 3 || (candidates.knownFunction && shortest != 0 && m_decoded < shortest)) {
        problems |= kProblemShort;
    } else if (m_sum != 0) {
        problems |= kProblemCrc;
    } else if (!candidates.FitsRequest(m_decoded) && !candidates.FitsResponse(m_decoded)) {
        problems |= kProblemFormat;
    }
    if (m_decoded >= 2 && !candidates.knownFunction) {
        problems |= kProblemFunction;
    }
    return problems;
}

void CModbusAsciiFramer::Begin() {
    m_nibble = -1;
    m_sum = 0;
    m_decoded = 0;
    m_head.fill(0);
}

bool CModbusAsciiFramer::Take(std::uint8_t c) {
    const int digit = HexDigit(c);
    if (digit < 0) {
        return false;
    }
    if (m_nibble < 0) {
        m_nibble = digit;
        return true;
    }
    const auto byte = static_cast<std::uint8_t>(m_nibble * 16 + digit);
    m_nibble = -1;
    m_sum = static_cast<std::uint8_t>(m_sum + byte);
    if (m_decoded < m_head.size()) {
        m_head[m_decoded] = byte;
    }
    ++m_decoded;
    return true;
}
