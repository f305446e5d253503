#include "decode/CModbusAsciiFramer.h"

#include "decode/HexDigit.h"
#include "decode/ModbusCandidates.h"

#include <algorithm>

ClosedFrame CModbusAsciiFramer::Closed(std::uint16_t problems) const {
    ClosedFrame c = m_frame.Entry(problems);
    if (!m_noise) {
        c.unit = m_head[0];
        c.function = m_head[1];
        // The LRC is the last decoded byte.
        const ModbusCandidates candidates =
            ModbusCandidates::For(m_head.data(), std::min<std::size_t>(m_decoded, m_head.size()), 1);
        c.fitsRequest = candidates.FitsRequest(m_decoded);
        c.fitsResponse = candidates.FitsResponse(m_decoded);
    }
    return c;
}

void CModbusAsciiFramer::CloseCurrent(std::vector<ClosedFrame>& closed, std::uint16_t more) {
    if (m_frame.open) {
        closed.push_back(Closed(m_noise ? std::uint16_t{kProblemNoise} : more));
        m_frame.open = false;
    }
}

void CModbusAsciiFramer::CloseAtEnd(std::vector<ClosedFrame>& closed) {
    std::uint16_t problems = 0;
    const ModbusCandidates candidates =
        ModbusCandidates::For(m_head.data(), std::min<std::size_t>(m_decoded, m_head.size()), 1);
    if (!m_cr || m_badChar || m_nibble >= 0) {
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
    closed.push_back(Closed(problems));
    m_frame.open = false;
}

void CModbusAsciiFramer::StartFrame(CaptureWord w, std::uint64_t i) {
    m_frame.Start(i, w);
    m_noise = false;
    m_nibble = -1;
    m_sum = 0;
    m_decoded = 0;
    m_head.fill(0);
    m_cr = false;
    m_badChar = false;
}

void CModbusAsciiFramer::Step(CaptureWord w, std::uint64_t i, std::vector<ClosedFrame>& closed) {
    if (!IsDataWord(w)) {
        return;
    }
    const std::uint8_t c = DataByte(w);
    if (m_frame.open && (OtherDirection(m_frame, w) || m_frame.SpanFull(i))) {
        CloseCurrent(closed, kProblemCut);
    }
    if (c == ':') {
        CloseCurrent(closed, kProblemCut);
        StartFrame(w, i);
        return;
    }
    if (!m_frame.open || m_noise) {
        if (!m_frame.open) {
            m_frame.Start(i, w);
            m_noise = true;
        } else {
            m_frame.Add(i, w);
        }
        if (m_frame.bytes >= kMaxBytes) {
            CloseCurrent(closed, 0);
        }
        return;
    }
    m_frame.Add(i, w);
    if (c == '\n') {
        CloseAtEnd(closed);
        return;
    }
    if (c == '\r') {
        m_badChar = m_badChar || m_cr;
        m_cr = true;
    } else if (m_cr) {
        m_badChar = true;
    } else if (const int digit = HexDigit(c); digit < 0) {
        m_badChar = true;
    } else if (m_nibble < 0) {
        m_nibble = digit;
    } else {
        const auto byte = static_cast<std::uint8_t>(m_nibble * 16 + digit);
        m_nibble = -1;
        m_sum = static_cast<std::uint8_t>(m_sum + byte);
        if (m_decoded < m_head.size()) {
            m_head[m_decoded] = byte;
        }
        ++m_decoded;
    }
    if (m_frame.bytes >= kMaxBytes) {
        CloseCurrent(closed, kProblemLong);
    }
}

void CModbusAsciiFramer::Feed(std::span<const CaptureWord> words, std::uint64_t index,
                              std::vector<ClosedFrame>& closed) {
    for (std::size_t k = 0; k < words.size(); ++k) {
        Step(words[k], index + k, closed);
    }
}

std::optional<ClosedFrame> CModbusAsciiFramer::OpenFrame() const {
    if (!m_frame.open) {
        return std::nullopt;
    }
    return Closed(static_cast<std::uint16_t>(kProblemOpen | (m_noise ? kProblemNoise : 0)));
}
