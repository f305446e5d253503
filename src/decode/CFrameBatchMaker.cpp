/*
 * Builds batches that hold copies, not references: Fill walks the decoder's index run by run, then
 * the word store chunk by chunk. The constructor fixes which parts are copied, and m_wordsFrom
 * carries the word position from one call to the next, so calls must follow frame order.
 */
#include "decode/CFrameBatchMaker.h"

#include <algorithm>

CFrameBatchMaker::CFrameBatchMaker(const FrameFilter& filter)
    : m_heads(filter.unit || filter.function), m_text(!filter.text.empty()), m_times(filter.NeedsTimes()) {}

void CFrameBatchMaker::Fill(const CFrameDecoder& decoder, const WordStore& words, std::uint64_t from,
                            std::uint64_t count, FrameBatch& batch) {
    batch.firstFrame = from;
    batch.entries.clear();
    batch.heads.clear();
    batch.words.clear();
    // With `from` at the closed count the batch stays empty.
    const std::uint64_t end = std::min(from + count, decoder.ClosedFrameCount());
    for (std::uint64_t n = from; n < end;) {
        const CFrameIndex::Run run = decoder.ClosedRun(n);
        const std::uint64_t take = std::min(run.count, end - n);
        batch.entries.insert(batch.entries.end(), run.entries, run.entries + take);
        if (m_heads) {
            if (run.heads != nullptr) {
                batch.heads.insert(batch.heads.end(), run.heads, run.heads + take);
            } else {
                // Default heads keep heads[i] in step with entries[i].
                batch.heads.resize(batch.heads.size() + take);
            }
        }
        n += take;
    }
    if (batch.entries.empty() || (!m_text && !m_times)) {
        batch.firstWord = m_wordsFrom;
        return;
    }
    // Times also need the words between batches: if the last one ended at word 99 and the next
    // frame starts at 120, copying starts at 100, for text alone at 120.
    const std::uint64_t first = m_times ? m_wordsFrom : batch.entries.front().First();
    const std::uint64_t last = std::min<std::uint64_t>(batch.entries.back().Last() + 1, words.size());
    batch.firstWord = first;
    for (std::uint64_t i = first; i < last;) {
        const std::span<const CaptureWord> chunk = words.Chunk(i >> WordStore::kChunkShift);
        const std::uint64_t offset = i & WordStore::kChunkMask;
        const std::uint64_t take = std::min<std::uint64_t>(chunk.size() - offset, last - i);
        batch.words.insert(batch.words.end(), chunk.begin() + static_cast<std::ptrdiff_t>(offset),
                           chunk.begin() + static_cast<std::ptrdiff_t>(offset + take));
        i += take;
    }
    // The maximum keeps the position from moving back.
    m_wordsFrom = std::max(m_wordsFrom, last);
}
