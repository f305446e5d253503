#include "decode/CNmeaFramer.h"

#include "decode/HexDigit.h"

namespace {

// The shortest address field: a talker of two letters and a sentence type of three ("GPGGA", "AIVDM").
constexpr std::uint32_t kAddressLength = 5;

} // namespace

void CNmeaFramer::CloseCurrent(std::vector<ClosedFrame>& closed, std::uint16_t more) {
    if (m_frame.open) {
        closed.push_back(m_frame.Entry(m_noise ? std::uint16_t{kProblemNoise} : more));
        m_frame.open = false;
    }
}

void CNmeaFramer::CloseAtEnd(std::vector<ClosedFrame>& closed) {
    std::uint16_t problems = 0;
    if (!m_cr || m_badChar || !m_star || m_digits != 2) {
        problems |= kProblemFormat;
    }
    if (m_address < kAddressLength) {
        problems |= kProblemShort;
    }
    if (m_star && m_digits == 2 && m_sum != m_xor) {
        problems |= kProblemCrc;
    }
    closed.push_back(m_frame.Entry(problems));
    m_frame.open = false;
}

void CNmeaFramer::Step(CaptureWord w, std::uint64_t i, std::vector<ClosedFrame>& closed) {
    if (!IsDataWord(w)) {
        return;
    }
    const std::uint8_t c = DataByte(w);
    if (m_frame.open && (OtherDirection(m_frame, w) || m_frame.SpanFull(i))) {
        CloseCurrent(closed, kProblemCut);
    }
    if (c == '$' || c == '!') {
        CloseCurrent(closed, kProblemCut);
        m_frame.Start(i, w);
        m_noise = false;
        m_star = false;
        m_xor = 0;
        m_sum = 0;
        m_digits = 0;
        m_address = 0;
        m_addressDone = false;
        m_cr = false;
        m_badChar = false;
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
    } else if (m_cr || c < 0x20 || c > 0x7E) {
        m_badChar = true;
    } else if (m_star) {
        const int digit = HexDigit(c);
        m_badChar = m_badChar || digit < 0 || m_digits >= 2;
        m_sum = m_sum * 16 + static_cast<unsigned>(digit < 0 ? 0 : digit);
        ++m_digits;
    } else if (c == '*') {
        m_star = true;
        m_addressDone = true;
    } else {
        m_xor ^= c;
        if (c == ',') {
            m_addressDone = true;
        } else if (!m_addressDone) {
            ++m_address;
        }
    }
    if (m_frame.bytes >= kMaxBytes) {
        CloseCurrent(closed, kProblemLong);
    }
}

void CNmeaFramer::Feed(std::span<const CaptureWord> words, std::uint64_t index,
                       std::vector<ClosedFrame>& closed) {
    for (std::size_t k = 0; k < words.size(); ++k) {
        Step(words[k], index + k, closed);
    }
}

std::optional<ClosedFrame> CNmeaFramer::OpenFrame() const {
    if (!m_frame.open) {
        return std::nullopt;
    }
    return m_frame.Entry(static_cast<std::uint16_t>(kProblemOpen | (m_noise ? kProblemNoise : 0)));
}
