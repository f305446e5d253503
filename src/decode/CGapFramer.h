#pragma once

#include "decode/IFramer.h"
#include "decode/LimitedFrame.h"

// A pause of at least the given idle time, or a change of direction, ends a frame.
class CGapFramer final : public IFramer {
public:
    explicit CGapFramer(std::uint32_t gapMilliseconds, std::uint32_t maxBytes = FrameEntry::kMaxBytes)
        : m_gap(gapMilliseconds), m_maxBytes(maxBytes) {}

    void Feed(std::span<const CaptureWord> words, std::uint64_t index,
              std::vector<ClosedFrame>& closed) override;
    [[nodiscard]] std::optional<ClosedFrame> OpenFrame() const override { return m_frame.Open(); }
    [[nodiscard]] std::unique_ptr<IFramer> Fresh() const override {
        return std::make_unique<CGapFramer>(m_gap, m_maxBytes);
    }
    [[nodiscard]] std::optional<std::uint32_t> SyncMilliseconds() const override { return m_gap; }

private:
    std::uint32_t m_gap;
    std::uint32_t m_maxBytes;
    LimitedFrame m_frame;
};
