/*
 * Copies a frame's data bytes out of the capture; the overload that returns a vector wraps the one
 * that refills the caller's.
 */
#include "decode/FrameBytes.h"

void FrameBytes(const WordStore& words, const FrameEntry& frame, std::vector<std::uint8_t>& out) {
    out.clear();
    // Last() is inclusive, hence the + 1; the store's size caps it.
    const std::uint64_t end = std::min<std::uint64_t>(frame.Last() + 1, words.size());
    for (std::uint64_t i = frame.First(); i < end; ++i) {
        const CaptureWord w = words[i];
        if (IsDataWord(w)) {
            out.push_back(DataByte(w));
        }
    }
}

std::vector<std::uint8_t> FrameBytes(const WordStore& words, const FrameEntry& frame) {
    std::vector<std::uint8_t> bytes;
    FrameBytes(words, frame, bytes);
    return bytes;
}
