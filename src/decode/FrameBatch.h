#pragma once

#include "capture/CaptureWord.h"
#include "decode/FrameEntry.h"
#include "decode/FrameHead.h"

#include <cstdint>
#include <vector>

// Closed frames copied out of a decoder, with what a filter reads of them, so that the filter can test
// them on another thread while the decoder and the capture go on growing.
struct FrameBatch {
    std::uint64_t firstFrame = 0; // the number of entries[0]
    std::vector<FrameEntry> entries;
    std::vector<FrameHead> heads; // beside the entries where the filter asks for unit or function
    // Raw words [firstWord, firstWord + words.size()), where the filter reads the frames' bytes or times.
    std::uint64_t firstWord = 0;
    std::vector<CaptureWord> words;

    [[nodiscard]] std::uint64_t EndFrame() const { return firstFrame + entries.size(); }
};
