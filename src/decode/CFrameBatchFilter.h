#pragma once

#include "capture/CTimeEstimator.h"
#include "decode/FrameBatch.h"
#include "decode/FrameFilter.h"
#include "decode/FramingOptions.h"

#include <cstdint>
#include <vector>

// One filter over the batches of CFrameBatchMaker, taken in order from the first frame on: the entries
// and heads decide direction, errors, unit and function without a byte read; the text and the response
// time are read from the batch's words. Owns its state alone, so it may run on any one thread.
class CFrameBatchFilter {
public:
    CFrameBatchFilter(const FrameFilter& filter, FrameProtocol protocol, LineTiming timing);

    // Appends the numbers of `batch`'s frames that pass to `out`.
    void Test(const FrameBatch& batch, std::vector<std::uint64_t>& out);

private:
    // The estimate's ticks of word `index` of `batch`, at or after the words estimated so far.
    std::uint64_t TicksOf(const FrameBatch& batch, std::uint64_t index);
    // The frame with its times, the end of each kept for the responses to it.
    void AddTimes(const FrameBatch& batch, Frame& frame);

    FrameFilter m_rest; // the part the index does not tell: response time and text
    FrameProtocol m_protocol;
    LineTiming m_timing;
    std::uint16_t m_txdMask = 0;
    std::uint16_t m_txdValue = 0;
    std::uint16_t m_errorMask = 0;
    bool m_byHead = false;
    FrameFilter m_heads; // unit and function only
    bool m_none = false; // no frame can pass (unit or function of a rule without them)

    CTimeEstimator m_estimator;
    std::uint64_t m_nextWord = 0;
    std::uint64_t m_lastTicks = 0;
    // The ends of the latest frames: a response's request is at most 0xFFFF frames before it.
    struct Recent {
        std::uint64_t number = ~std::uint64_t{0};
        std::uint64_t endMicroseconds = 0;
    };
    std::vector<Recent> m_recent;
    std::vector<std::uint8_t> m_bytes;
};
