#pragma once

#include "decode/IFramer.h"
#include "decode/LimitedFrame.h"

#include <array>
#include <vector>

// A terminator byte sequence ends a frame (it belongs to the frame), and so does a change of direction.
class CLineFramer final : public IFramer {
public:
    explicit CLineFramer(std::vector<std::uint8_t> terminator,
                         std::uint32_t maxBytes = FrameEntry::kMaxBytes);

    void Feed(std::span<const CaptureWord> words, std::uint64_t index,
              std::vector<ClosedFrame>& closed) override;
    [[nodiscard]] std::optional<ClosedFrame> OpenFrame() const override { return m_frame.Open(); }
    [[nodiscard]] std::unique_ptr<IFramer> Fresh() const override {
        return std::make_unique<CLineFramer>(m_terminator, m_maxBytes);
    }

private:
    [[nodiscard]] bool EndsWithTerminator() const;

    std::vector<std::uint8_t> m_terminator;
    std::uint32_t m_maxBytes;
    LimitedFrame m_frame;
    std::array<std::uint8_t, kMaxTerminatorBytes> m_tail{}; // the latest bytes of the frame, a ring
    std::size_t m_tailPos = 0;
};
