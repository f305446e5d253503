#include "decode/CNmeaFramer.h"

#include "decode/HexDigit.h"

namespace {

// The shortest address field: a talker of two letters and a sentence type of three ("GPGGA", "AIVDM").
constexpr std::uint32_t kAddressLength = 5;

} // namespace

std::uint16_t CNmeaFramer::EndProblems(bool lineFault) const {
    std::uint16_t problems = 0;
    if (lineFault || !m_star || m_digits != 2) {
        problems |= kProblemFormat;
    }
    if (m_address < kAddressLength) {
        problems |= kProblemShort;
    }
    if (m_star && m_digits == 2 && m_sum != m_xor) {
        problems |= kProblemCrc;
    }
    return problems;
}

void CNmeaFramer::Begin() {
    m_star = false;
    m_xor = 0;
    m_sum = 0;
    m_digits = 0;
    m_address = 0;
    m_addressDone = false;
}

bool CNmeaFramer::Take(std::uint8_t c) {
    if (c < 0x20 || c > 0x7E) {
        return false;
    }
    if (m_star) {
        const int digit = HexDigit(c);
        const bool allowed = digit >= 0 && m_digits < 2;
        m_sum = m_sum * 16 + static_cast<unsigned>(digit < 0 ? 0 : digit);
        ++m_digits;
        return allowed;
    }
    if (c == '*') {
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
    return true;
}
