#pragma once

#include "capture/CaptureWord.h"
#include "decode/IFramer.h"

#include <cstdint>

// The frame a framer is building: where it began, its last byte so far, its direction and problems.
struct FrameBuilder {
    bool open = false;
    bool txd = false;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint32_t bytes = 0;
    std::uint16_t problems = 0;

    void Start(std::uint64_t index, CaptureWord word, std::uint16_t initialProblems = 0) {
        open = true;
        txd = IsTxd(word);
        first = index;
        bytes = 0;
        problems = initialProblems;
        Add(index, word);
    }
    void Add(std::uint64_t index, CaptureWord word) {
        last = index;
        ++bytes;
        if ((word & (CW_P | CW_F)) != 0) {
            problems |= kProblemFlag;
        }
    }
    // A frame whose span would no longer fit the index entry must end before this word.
    [[nodiscard]] bool SpanFull(std::uint64_t index) const { return index - first > FrameEntry::kMaxSpan; }
    [[nodiscard]] ClosedFrame Entry(std::uint16_t more = 0) const {
        return ClosedFrame{
            FrameEntry::Make(first, last, bytes, txd, static_cast<std::uint16_t>(problems | more))};
    }
};

// Data words travel in one direction per frame: a word of the other direction ends the frame.
[[nodiscard]] constexpr bool OtherDirection(const FrameBuilder& frame, CaptureWord word) {
    return IsTxd(word) != frame.txd;
}
