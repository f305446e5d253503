#pragma once

#include "capture/WordStore.h"
#include "decode/CFrameDecoder.h"
#include "decode/FrameBatch.h"
#include "decode/FrameFilter.h"

#include <cstdint>

// Copies a decoder's closed frames into batches for one filter, in order: only what the filter reads
// (the entries; the heads for unit and function; the words for text; every word from the first for the
// response time, whose estimate runs along all of them). Runs on the decoder's thread.
class CFrameBatchMaker {
public:
    explicit CFrameBatchMaker(const FrameFilter& filter);

    // Frames [from, from + count) of `decoder`'s closed frames into `batch`; `from` follows the last batch.
    void Fill(const CFrameDecoder& decoder, const WordStore& words, std::uint64_t from, std::uint64_t count,
              FrameBatch& batch);

private:
    bool m_heads;
    bool m_text;
    bool m_times;
    std::uint64_t m_wordsFrom = 0; // for the times: the first word no batch has had
};
