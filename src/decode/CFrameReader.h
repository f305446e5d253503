#pragma once

#include "capture/CTimeEstimator.h"
#include "capture/WordStore.h"
#include "decode/CFrameDecoder.h"
#include "decode/Frame.h"

#include <array>
#include <cstdint>

// Reads a decoder's frames with their estimated times in one pass over the words, for exports that list
// frames in order: the time estimate runs along the words once, and the end times of the latest frames
// are kept for the responses that refer back to them.
class CFrameReader {
public:
    CFrameReader(CFrameDecoder& decoder, const WordStore& words);

    // Frame `number` with its times. Numbers should increase from call to call; a smaller one starts the
    // estimate again from the capture's first word.
    [[nodiscard]] Frame Read(std::uint64_t number);

private:
    // The estimate's ticks of word `index`, at or after the words estimated so far.
    std::uint64_t TicksOf(std::uint64_t index);

    static constexpr std::size_t kRecent = 1024; // responses refer further back are timed at random

    CFrameDecoder& m_decoder;
    const WordStore& m_words;
    CTimeEstimator m_estimator;
    std::uint64_t m_next = 0; // the next word to estimate
    std::uint64_t m_lastTicks = 0;
    struct Recent {
        std::uint64_t number = ~std::uint64_t{0};
        std::uint64_t endMicroseconds = 0;
    };
    std::vector<Recent> m_recent;
};
