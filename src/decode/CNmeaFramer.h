#pragma once

#include "decode/CTextFramer.h"

// NMEA 0183 framing: '$' or '!' starts a sentence, CR LF ends it; the XOR check sum after '*' is checked.
// At most 82 characters. Characters outside a sentence form frames of their own, marked as noise. A new
// start character or a change of direction cuts a sentence short.
class CNmeaFramer final : public CTextFramer<CNmeaFramer> {
public:
    static constexpr std::uint32_t kMaxBytes = 82;

    [[nodiscard]] static constexpr bool IsStart(std::uint8_t c) { return c == '$' || c == '!'; }

private:
    friend class CTextFramer<CNmeaFramer>;

    void Begin();
    [[nodiscard]] bool Take(std::uint8_t c);
    [[nodiscard]] std::uint16_t EndProblems(bool lineFault) const;
    void Describe(ClosedFrame& /*frame*/) const {}

    bool m_star = false;    // '*' seen: the check sum's digits follow
    std::uint8_t m_xor = 0; // of the characters between the start and '*'
    unsigned m_sum = 0;     // the check sum's digits so far
    unsigned m_digits = 0;
    std::uint32_t m_address = 0; // characters of the address field (talker and sentence type)
    bool m_addressDone = false;
};
