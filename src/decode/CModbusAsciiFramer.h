#pragma once

#include "decode/CTextFramer.h"

#include <array>

// Modbus ASCII framing: ':' starts a frame, CR LF ends it; the hexadecimal pairs between are the address,
// the PDU and the LRC, which is checked. At most 513 characters. Characters outside a frame form frames
// of their own, marked as noise. A new ':' or a change of direction cuts a frame short.
class CModbusAsciiFramer final : public CTextFramer<CModbusAsciiFramer> {
public:
    static constexpr std::uint32_t kMaxBytes = 513;

    [[nodiscard]] static constexpr bool IsStart(std::uint8_t c) { return c == ':'; }

private:
    friend class CTextFramer<CModbusAsciiFramer>;

    void Begin();
    [[nodiscard]] bool Take(std::uint8_t c);
    // The frame ends with its LF: its check sum, length and characters judged.
    [[nodiscard]] std::uint16_t EndProblems(bool lineFault) const;
    void Describe(ClosedFrame& frame) const;

    int m_nibble = -1;      // the high digit of a pair waiting for its low digit
    std::uint8_t m_sum = 0; // of every decoded byte, the LRC included: 0 when it matches
    std::uint32_t m_decoded = 0;
    std::array<std::uint8_t, 12> m_head{};
};
