#include "decode/CFrameFilterRun.h"

namespace {

// Frames per batch: small enough that a batch stays in the cache between its copy and its test. The
// clock is read once a batch: reading it costs more than testing a frame.
constexpr std::uint64_t kBatchFrames = 4096;

} // namespace

CFrameFilterRun::CFrameFilterRun(CFrameDecoder& decoder, const WordStore& words, FrameFilter filter)
    : m_decoder(decoder), m_words(words), m_filter(std::move(filter)), m_maker(m_filter),
      m_test(m_filter, decoder.Options().protocol, decoder.Options().timing) {}

bool CFrameFilterRun::RunUntil(std::chrono::steady_clock::time_point deadline,
                               std::vector<std::uint64_t>& out) {
    const std::uint64_t end = m_decoder.ClosedFrameCount();
    while (m_next < end) {
        const std::uint64_t count = std::min(end - m_next, kBatchFrames);
        m_maker.Fill(m_decoder, m_words, m_next, count, m_batch);
        m_test.Test(m_batch, out);
        m_next += count;
        if (std::chrono::steady_clock::now() >= deadline) {
            break;
        }
    }
    return m_next >= end;
}
