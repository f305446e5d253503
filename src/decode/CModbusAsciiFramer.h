#pragma once

#include "decode/FrameBuilder.h"
#include "decode/IFramer.h"

#include <array>

// Modbus ASCII framing: ':' starts a frame, CR LF ends it; the hexadecimal pairs between are the address,
// the PDU and the LRC, which is checked. At most 513 characters. Characters outside a frame form frames
// of their own, marked as noise. A new ':' or a change of direction cuts a frame short.
class CModbusAsciiFramer final : public IFramer {
public:
    static constexpr std::uint32_t kMaxBytes = 513;

    void Feed(std::span<const CaptureWord> words, std::uint64_t index,
              std::vector<ClosedFrame>& closed) override;
    [[nodiscard]] std::optional<ClosedFrame> OpenFrame() const override;
    [[nodiscard]] std::unique_ptr<IFramer> Fresh() const override {
        return std::make_unique<CModbusAsciiFramer>();
    }

private:
    void Step(CaptureWord w, std::uint64_t i, std::vector<ClosedFrame>& closed);
    void StartFrame(CaptureWord w, std::uint64_t i);
    void CloseCurrent(std::vector<ClosedFrame>& closed, std::uint16_t more);
    // The frame ends with its LF: its check sum, length and characters judged.
    void CloseAtEnd(std::vector<ClosedFrame>& closed);
    [[nodiscard]] ClosedFrame Closed(std::uint16_t problems) const;

    FrameBuilder m_frame;
    bool m_noise = false;   // the open frame is characters outside a frame
    int m_nibble = -1;      // the high digit of a pair waiting for its low digit
    std::uint8_t m_sum = 0; // of every decoded byte, the LRC included: 0 when it matches
    std::uint32_t m_decoded = 0;
    std::array<std::uint8_t, 12> m_head{};
    bool m_cr = false;      // CR seen: only LF may follow
    bool m_badChar = false; // a character the format does not allow
};
