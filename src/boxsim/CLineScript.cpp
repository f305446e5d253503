/*
 * Turns pauses and characters into timed words that Take hands out oldest first; m_unreportedNs
 * carries short pauses into the next character.
 */
#include "boxsim/CLineScript.h"

namespace {

constexpr std::uint64_t kNsPerMs = 1'000'000;

} // namespace

void CLineScript::Pause(std::uint64_t ns) {
    if (ns < kNsPerMs) {
        m_unreportedNs += ns;
        return;
    }
    const std::uint64_t ms = ns / kNsPerMs;
    // 2,500,000 ns gives a word saying 2 ms that lasts the full 2.5 ms.
    m_words.push_back({CW_IDLE | static_cast<CaptureWord>(ms & CW_IDLE_MASK), ns});
}

void CLineScript::Character(std::uint8_t byte, CaptureWord bits) {
    const CaptureWord byteMask = m_format.dataBits == 7 ? 0x7F : 0xFF;
    m_words.push_back({CW_DATA | bits | (byte & byteMask), CharacterNs() + m_unreportedNs});
    m_unreportedNs = 0;
}

bool CLineScript::Take(SimWord& word) {
    if (m_words.empty()) {
        return false;
    }
    word = m_words.front();
    m_words.pop_front();
    return true;
}
