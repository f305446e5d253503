/*
 * Builds a block of words that depends only on the seed and each word's index, so the same
 * arguments give the same bytes.
 */
#include "boxsim/FloodPattern.h"

#include "capture/CaptureWord.h"

std::vector<std::uint8_t> MakeFloodPattern(std::uint64_t seed, std::size_t words) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(words * 4);
    for (std::size_t i = 0; i < words; ++i) {
        CaptureWord word = 0;
        // Index 63 of each 64 is an idle word: index 63 carries 63, index 1023 carries 23.
        if (i % 64 == 63) {
            word = CW_IDLE | static_cast<CaptureWord>(i % 1000);
        } else {
            word = CW_DATA | CW_DTR | CW_DSR | static_cast<CaptureWord>((i + seed) & CW_BYTE_MASK);
            if (i % 2 == 0) {
                word |= CW_TXD | CW_RTX | CW_CTS;
            }
        }
        bytes.push_back(static_cast<std::uint8_t>(word >> 24));
        bytes.push_back(static_cast<std::uint8_t>(word >> 16));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
        bytes.push_back(static_cast<std::uint8_t>(word));
    }
    return bytes;
}
