#pragma once

#include "decode/FrameBuilder.h"
#include "decode/IFramer.h"

// NMEA 0183 framing: '$' or '!' starts a sentence, CR LF ends it; the XOR check sum after '*' is checked.
// At most 82 characters. Characters outside a sentence form frames of their own, marked as noise. A new
// start character or a change of direction cuts a sentence short.
class CNmeaFramer final : public IFramer {
public:
    static constexpr std::uint32_t kMaxBytes = 82;

    void Feed(std::span<const CaptureWord> words, std::uint64_t index,
              std::vector<ClosedFrame>& closed) override;
    [[nodiscard]] std::optional<ClosedFrame> OpenFrame() const override;
    [[nodiscard]] std::unique_ptr<IFramer> Fresh() const override { return std::make_unique<CNmeaFramer>(); }

private:
    void Step(CaptureWord w, std::uint64_t i, std::vector<ClosedFrame>& closed);
    void CloseCurrent(std::vector<ClosedFrame>& closed, std::uint16_t more);
    void CloseAtEnd(std::vector<ClosedFrame>& closed);

    FrameBuilder m_frame;
    bool m_noise = false;
    bool m_star = false;    // '*' seen: the check sum's digits follow
    std::uint8_t m_xor = 0; // of the characters between the start and '*'
    unsigned m_sum = 0;     // the check sum's digits so far
    unsigned m_digits = 0;
    std::uint32_t m_address = 0; // characters of the address field (talker and sentence type)
    bool m_addressDone = false;
    bool m_cr = false;
    bool m_badChar = false;
};
