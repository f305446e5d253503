#pragma once

#include "capture/WordStore.h"
#include "decode/CFrameBatchFilter.h"
#include "decode/CFrameBatchMaker.h"
#include "decode/CFrameDecoder.h"
#include "decode/FrameFilter.h"

#include <chrono>
#include <cstdint>
#include <vector>

// One filter passing over a decoder's closed frames in order, in slices with a deadline, on the
// decoder's thread; it goes on from where it stopped as more frames are closed. (CFrameFilterWorker runs
// the same test on a thread of its own.)
class CFrameFilterRun {
public:
    CFrameFilterRun(CFrameDecoder& decoder, const WordStore& words, FrameFilter filter);

    // Tests the closed frames from Next() on until `deadline`, appending the numbers of those that pass to
    // `out`. True once every closed frame is tested.
    bool RunUntil(std::chrono::steady_clock::time_point deadline, std::vector<std::uint64_t>& out);
    [[nodiscard]] std::uint64_t Next() const { return m_next; }
    [[nodiscard]] const FrameFilter& Filter() const { return m_filter; }

private:
    CFrameDecoder& m_decoder;
    const WordStore& m_words;
    FrameFilter m_filter;
    CFrameBatchMaker m_maker;
    CFrameBatchFilter m_test;
    FrameBatch m_batch;
    std::uint64_t m_next = 0;
};
