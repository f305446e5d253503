#pragma once

#include "capture/LineTiming.h"
#include "capture/WordStore.h"
#include "decode/CFrameIndex.h"
#include "decode/CTransactionMatcher.h"
#include "decode/FrameBuilder.h"
#include "decode/IFramer.h"
#include "decode/ModbusCandidates.h"

#include <array>

// Modbus RTU framing. A silence of 3.5 character times (1.75 ms above 19200 baud) or a change of direction
// ends a frame. The box reports pauses in whole milliseconds and none below 1 ms, so a frame also ends
// where a good CRC-16/MODBUS closes it at a length that fits its function code (a request or a response);
// a function without a length of its own, or one the decoder does not know, ends at the first good CRC.
// A pause of more than 1.5 character times inside a frame is marked where whole milliseconds can show it.
// At most 256 bytes: longer runs are cut there and marked, until a pause, a turn or a good CRC.
class CModbusRtuFramer final : public IFramer {
public:
    static constexpr std::uint32_t kMaxBytes = 256;

    // `fastPath` off frames word by word only: the reference the fast path is checked against.
    explicit CModbusRtuFramer(LineTiming timing, bool fastPath = true);

    void Feed(std::span<const CaptureWord> words, std::uint64_t index,
              std::vector<ClosedFrame>& closed) override;
    // The same, each closed frame matched by `matcher` (if any) and appended to `frames` at once, with its
    // head where a matcher is given.
    void FeedInto(std::span<const CaptureWord> words, std::uint64_t index, CTransactionMatcher* matcher,
                  CFrameIndex& frames);
    [[nodiscard]] std::optional<ClosedFrame> OpenFrame() const override;
    [[nodiscard]] std::unique_ptr<IFramer> Fresh() const override {
        return std::make_unique<CModbusRtuFramer>(m_timing, m_fast);
    }
    [[nodiscard]] std::optional<std::uint32_t> SyncMilliseconds() const override { return m_silence; }

    // The least idle time that may be a silence of 3.5 character times: the box's whole milliseconds
    // round the pause down, so v ms is a pause of v to v + 1 ms.
    [[nodiscard]] std::uint32_t SilenceMilliseconds() const { return m_silence; }
    // The least idle time that is surely longer than 1.5 character times; a pause inside a frame of at least
    // this, and below the silence, is marked. Not below the silence where milliseconds cannot show it.
    [[nodiscard]] std::uint32_t GapMilliseconds() const { return m_gapMin; }

    // What the framer told of a closed frame for the transaction matcher, read again from its words.
    [[nodiscard]] static ClosedFrame Facts(const WordStore& words, const FrameEntry& entry);

private:
    template <class Emit> void Run(std::span<const CaptureWord> words, std::uint64_t index, Emit&& emit);
    void Step(CaptureWord w, std::uint64_t i, std::vector<ClosedFrame>& closed);
    // Ends the open frame at a pause, a turn or the limit, judging its CRC and length.
    void CloseOpen(std::vector<ClosedFrame>& closed, std::uint16_t more);
    [[nodiscard]] ClosedFrame Closed(std::uint16_t problems) const;

    LineTiming m_timing;
    std::uint32_t m_silence;
    std::uint32_t m_gapMin;
    bool m_fast;
    FrameBuilder m_frame;
    std::uint16_t m_crc = 0;
    std::array<std::uint8_t, 12> m_head{}; // the first bytes, which hold every function's byte count
    ModbusCandidates m_candidates;
    bool m_overrun = false;
    std::vector<ClosedFrame> m_stepped; // what one word-by-word step closed
};
