#include "device/CWordAssembler.h"

#include <algorithm>

std::uint32_t CWordAssembler::BytesToRead(std::uint32_t rxCount) {
    return std::min(rxCount / 4, kMaxBatchWords) * 4;
}

std::vector<CaptureWord> CWordAssembler::Assemble(std::span<const std::uint8_t> bytes) {
    std::vector<CaptureWord> words(bytes.size() / 4);
    const std::uint8_t* b = bytes.data();
    for (CaptureWord& w : words) {
        w = (CaptureWord{b[0]} << 24) | (CaptureWord{b[1]} << 16) | (CaptureWord{b[2]} << 8) |
            CaptureWord{b[3]};
        b += 4;
    }
    return words;
}
