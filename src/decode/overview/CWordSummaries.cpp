#include "decode/overview/CWordSummaries.h"

#include "capture/WordStore.h"

#include <algorithm>

namespace {

// The line changes of a run, word by word, once the line bits before it are known.
void CountLineChanges(const CaptureWord* w, const CaptureWord* end, OverviewEntry& entry, CaptureWord& held) {
    for (; w != end; ++w) {
        if (IsDataWord(*w)) {
            const CaptureWord now = *w & CW_LINE_MASK;
            const CaptureWord changed = now ^ held;
            held = now;
            for (std::size_t l = 0; l < kControlLines.size(); ++l) {
                entry.lineChanges[l] += (changed & kControlLines[l].mask) != 0 ? 1 : 0;
            }
        }
    }
}

// The counting of a run of words once the line bits before it are known: the build's hot loop. The
// counts are sums without a branch or an indexed store, which the compiler turns into vector code; the
// lines are looked at word by word only in the pieces of kPiece words where a data word's lines differ
// from those before the piece, which a capture whose lines change now and then rarely has.
void CountRun(const CaptureWord* w, const CaptureWord* end, OverviewEntry& entry, CaptureWord& lines) {
    constexpr std::ptrdiff_t kPiece = 64;
    std::uint32_t marks = 0;
    std::uint32_t data = 0;
    std::uint32_t idle = 0;
    std::uint32_t txd = 0;
    std::uint32_t parity = 0;
    std::uint32_t parityTxd = 0;
    std::uint32_t framing = 0;
    std::uint32_t framingTxd = 0;
    const std::uint32_t words = static_cast<std::uint32_t>(end - w);
    while (w != end) {
        const CaptureWord* pieceEnd = w + std::min(kPiece, end - w);
        const CaptureWord held = lines;
        CaptureWord differs = 0;
        for (const CaptureWord* p = w; p != pieceEnd; ++p) {
            const CaptureWord word = *p;
            const std::uint32_t isData = (word >> 25) & 1;
            const std::uint32_t isTxd = isData & (word >> 23);
            marks += (word >> 28) & 1;
            data += isData;
            idle += ~isData & (word >> 26) & 1;
            txd += isTxd;
            parity += isData & (word >> 22);
            parityTxd += isTxd & (word >> 22);
            framing += isData & (word >> 21);
            framingTxd += isTxd & (word >> 21);
            differs |= (word ^ held) & CW_LINE_MASK & (0u - isData);
        }
        if (differs != 0) {
            CountLineChanges(w, pieceEnd, entry, lines);
        }
        w = pieceEnd;
    }
    entry.words += words;
    entry.marks += marks;
    entry.idleWords += idle;
    entry.bytes[1] += txd;
    entry.bytes[0] += data - txd;
    entry.parity[1] += parityTxd;
    entry.parity[0] += parity - parityTxd;
    entry.framing[1] += framingTxd;
    entry.framing[0] += framing - framingTxd;
}

} // namespace

void CWordSummaries::Reset() {
    for (auto& level : m_levels) {
        level.clear();
    }
    m_endLines.clear();
    m_built = 0;
    m_lines = kNoLines;
}

bool CWordSummaries::BuildSome(const WordStore& words, std::uint64_t budget) {
    const std::uint64_t end = std::min<std::uint64_t>(words.size(), m_built + budget);
    if (m_built >= end) {
        return m_built == words.size();
    }
    const std::uint64_t firstBlock = m_built >> kBlockShift;
    std::vector<OverviewEntry>& blocks = m_levels[0];
    std::uint64_t i = m_built;
    CaptureWord lines = m_lines;
    while (i < end) {
        const std::uint64_t block = i >> kBlockShift;
        if (blocks.size() <= block) {
            blocks.emplace_back();
            m_endLines.push_back(lines);
        }
        const std::span<const CaptureWord> chunk = words.Chunk(i >> WordStore::kChunkShift);
        const std::uint64_t chunkStart = i & ~std::uint64_t{WordStore::kChunkMask};
        const std::uint64_t stop =
            std::min({end, (block + 1) << kBlockShift, chunkStart + std::uint64_t{chunk.size()}});
        OverviewEntry& entry = blocks[block];
        const CaptureWord* w = chunk.data() + (i - chunkStart);
        const CaptureWord* e = chunk.data() + (stop - chunkStart);
        // Up to the capture's first data word the lines have no state to change from.
        for (; w != e && lines == kNoLines; ++w) {
            CountWord(entry, *w, lines);
        }
        CountRun(w, e, entry, lines);
        m_endLines[block] = lines;
        i = stop;
    }
    m_lines = lines;
    m_built = end;
    Propagate(firstBlock);
    return m_built == words.size();
}

void CWordSummaries::Propagate(std::uint64_t firstBlock) {
    std::uint64_t first = firstBlock;
    for (std::size_t k = 1; k < kLevels; ++k) {
        const std::vector<OverviewEntry>& below = m_levels[k - 1];
        std::vector<OverviewEntry>& level = m_levels[k];
        first >>= kFanShift;
        const std::uint64_t count = (below.size() + kFanOut - 1) >> kFanShift;
        level.resize(count);
        for (std::uint64_t j = first; j < count; ++j) {
            OverviewEntry sum;
            const std::uint64_t stop = std::min<std::uint64_t>(below.size(), (j + 1) << kFanShift);
            for (std::uint64_t c = j << kFanShift; c < stop; ++c) {
                sum += below[c];
            }
            level[j] = sum;
        }
    }
}

OverviewCounts CWordSummaries::SumBlocks(std::uint64_t firstBlock, std::uint64_t lastBlock) const {
    OverviewCounts sum;
    std::uint64_t b = firstBlock;
    while (b < lastBlock) {
        // The highest level whose entry starts at b and ends within the range.
        std::size_t k = 0;
        while (k + 1 < kLevels) {
            const std::uint64_t span = std::uint64_t{1} << ((k + 1) * kFanShift);
            if ((b & (span - 1)) != 0 || b + span > lastBlock) {
                break;
            }
            ++k;
        }
        sum += m_levels[k][b >> (k * kFanShift)];
        b += std::uint64_t{1} << (k * kFanShift);
    }
    return sum;
}

OverviewCounts CWordSummaries::Blocks(std::uint64_t first, std::uint64_t last) const {
    last = std::min(last, m_built);
    if (first >= last) {
        return {};
    }
    return SumBlocks(first >> kBlockShift, ((last - 1) >> kBlockShift) + 1);
}

CaptureWord CWordSummaries::LinesBefore(const WordStore& words, std::uint64_t raw) const {
    const std::uint64_t blockStart = raw & ~(kBlockWords - 1);
    for (std::uint64_t i = raw; i > blockStart; --i) {
        const CaptureWord w = words[i - 1];
        if (IsDataWord(w)) {
            return w & CW_LINE_MASK;
        }
    }
    const std::uint64_t block = raw >> kBlockShift;
    return block == 0 ? kNoLines : m_endLines[block - 1];
}

OverviewCounts CWordSummaries::Exact(const WordStore& words, std::uint64_t first, std::uint64_t last) const {
    last = std::min(last, m_built);
    OverviewCounts sum;
    if (first >= last) {
        return sum;
    }
    CaptureWord lines = LinesBefore(words, first);
    const std::uint64_t innerFirst = std::min(last, (first + kBlockWords - 1) & ~(kBlockWords - 1));
    const std::uint64_t innerLast = std::max(innerFirst, last & ~(kBlockWords - 1));
    for (std::uint64_t i = first; i < innerFirst; ++i) {
        CountWord(sum, words[i], lines);
    }
    if (innerFirst < innerLast) {
        sum += SumBlocks(innerFirst >> kBlockShift, innerLast >> kBlockShift);
        lines = m_endLines[(innerLast >> kBlockShift) - 1];
    }
    for (std::uint64_t i = innerLast; i < last; ++i) {
        CountWord(sum, words[i], lines);
    }
    return sum;
}

std::size_t CWordSummaries::CapacityBytes() const {
    std::size_t bytes = m_endLines.capacity() * sizeof(CaptureWord);
    for (const auto& level : m_levels) {
        bytes += level.capacity() * sizeof(OverviewEntry);
    }
    return bytes;
}
