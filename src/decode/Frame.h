#pragma once

#include "decode/FrameEntry.h"

#include <cstdint>
#include <optional>

// A frame as its readers see it: the index entry unpacked, with its number and, where asked for, its
// estimated times (CTimeEstimator's, in microseconds since the capture began).
struct Frame {
    std::uint64_t number = 0;
    std::uint64_t first = 0; // raw index of the first data word
    std::uint64_t last = 0;  // raw index of the last data word
    bool txd = false;
    std::uint32_t byteCount = 0;
    std::uint16_t problems = 0;
    FrameRole role = FrameRole::None;
    std::optional<std::uint64_t> replyTo; // a response: the number of the request it answers

    // Filled by CFrameReader and CFrameDecoder::WithTimes.
    std::uint64_t startMicroseconds = 0;               // start of the first character
    std::uint64_t durationMicroseconds = 0;            // to the end of the last character
    std::optional<std::uint64_t> responseMicroseconds; // a response: from the end of its request

    [[nodiscard]] bool Ok() const { return problems == 0; }
    [[nodiscard]] static Frame FromEntry(const FrameEntry& entry, std::uint64_t number) {
        Frame f;
        f.number = number;
        f.first = entry.First();
        f.last = entry.Last();
        f.txd = entry.Txd();
        f.byteCount = entry.ByteCount();
        f.problems = entry.Problems();
        f.role = entry.Role();
        if (entry.replyDistance != 0 && entry.replyDistance <= number) {
            f.replyTo = number - entry.replyDistance;
        }
        return f;
    }
};
