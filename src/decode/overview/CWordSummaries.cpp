#include "decode/overview/CWordSummaries.h"

#include "capture/WordStore.h"

#include <algorithm>
#include <array>
#include <bit>

// The counting is the build's hot loop, compiled for the widest vectors the machine has (the program
// picks the version at start); the sanitizer builds keep the one plain version.
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define VANTREL_WIDE_VECTORS [[gnu::target_clones("avx512f", "avx2", "default")]]
#else
#define VANTREL_WIDE_VECTORS
#endif

namespace {

struct FlagSums {
    std::uint32_t marks = 0;
    std::uint32_t data = 0;
    std::uint32_t idle = 0;
    std::uint32_t txd = 0;
    std::uint32_t parity = 0;
    std::uint32_t parityTxd = 0;
    std::uint32_t framing = 0;
    std::uint32_t framingTxd = 0;
    std::uint32_t breaks = 0;
    std::uint32_t breaksTxd = 0;
    CaptureWord differs = 0; // line bits of any data word that differ from the lines before the run
};

// Everything but the line changes, in one pass of sums of masked bits without a branch or an indexed
// store, which the compiler turns into vector code. The local sums keep the compiler from reloading
// them: a store to an entry could alias the words.
VANTREL_WIDE_VECTORS
FlagSums CountFlags(const CaptureWord* w, std::size_t n, CaptureWord held) {
    FlagSums s;
    for (std::size_t i = 0; i < n; ++i) {
        const CaptureWord word = w[i];
        const CaptureWord dataMask = 0u - ((word >> 25) & 1);
        const CaptureWord data = word & dataMask;
        const std::uint32_t txd = (data >> 23) & 1;
        const std::uint32_t parity = (data >> 22) & 1;
        const std::uint32_t framing = (data >> 21) & 1;
        const std::uint32_t isBreak = framing & ((word & CW_BYTE_MASK) == 0 ? 1u : 0u);
        s.marks += (word >> 28) & 1;
        s.data += dataMask & 1;
        s.idle += ((word & ~dataMask) >> 26) & 1;
        s.txd += txd;
        s.parity += parity;
        s.parityTxd += parity & txd;
        s.framing += framing;
        s.framingTxd += framing & txd;
        s.breaks += isBreak;
        s.breaksTxd += isBreak & txd;
        s.differs |= (word ^ held) & CW_LINE_MASK & dataMask;
    }
    return s;
}

// The line bits of the data words of [w, w + n) that differ from `held`.
inline CaptureWord LinesDiffer(const CaptureWord* w, std::size_t n, CaptureWord held) {
    CaptureWord differs = 0;
    for (std::size_t i = 0; i < n; ++i) {
        differs |= (w[i] ^ held) & CW_LINE_MASK & (0u - ((w[i] >> 25) & 1));
    }
    return differs;
}

// Bit l of a word's five line bits (from CW_CDC up) to byte l: the changes of the five lines are then
// summed in one 64-bit add a word.
constexpr auto kLineBytes = [] {
    std::array<std::uint64_t, 32> bytes{};
    for (unsigned bits = 0; bits < bytes.size(); ++bits) {
        for (unsigned l = 0; l < kControlLines.size(); ++l) {
            bytes[bits] |= static_cast<std::uint64_t>((bits >> l) & 1) << (8 * l);
        }
    }
    return bytes;
}();

// The line changes of a short run (fewer than 256 words), word by word.
inline void CountLineChanges(const CaptureWord* w, std::size_t n, OverviewEntry& entry, CaptureWord& held) {
    std::uint64_t changes = 0;
    CaptureWord lines = held;
    for (std::size_t i = 0; i < n; ++i) {
        const CaptureWord changed = (w[i] ^ lines) & CW_LINE_MASK & (0u - ((w[i] >> 25) & 1));
        lines ^= changed;
        changes += kLineBytes[changed >> 9];
    }
    held = lines;
    for (std::size_t l = 0; l < kControlLines.size(); ++l) {
        const unsigned bit = static_cast<unsigned>(std::countr_zero(kControlLines[l].mask)) - 9;
        entry.lineChanges[l] += static_cast<std::uint32_t>((changes >> (8 * bit)) & 0xFF);
    }
}

// The line changes of a run in which some data word's lines differ from those before it: pieces whose
// lines all stay as they were are passed over by a vector test, first by kCoarse words, then by kFine,
// so that a change costs the word-by-word count of kFine words only.
VANTREL_WIDE_VECTORS
void CountChangedLines(const CaptureWord* w, std::size_t n, OverviewEntry& entry, CaptureWord& lines) {
    constexpr std::size_t kCoarse = 64;
    constexpr std::size_t kFine = 16;
    for (std::size_t i = 0; i < n; i += kCoarse) {
        const std::size_t coarse = std::min(kCoarse, n - i);
        if (LinesDiffer(w + i, coarse, lines) == 0) {
            continue;
        }
        for (std::size_t j = i; j < i + coarse; j += kFine) {
            const std::size_t fine = std::min(kFine, i + coarse - j);
            if (LinesDiffer(w + j, fine, lines) != 0) {
                CountLineChanges(w + j, fine, entry, lines);
            }
        }
    }
}

// The counting of a run of words once the line bits before it are known.
void CountRun(const CaptureWord* w, const CaptureWord* end, OverviewEntry& entry, CaptureWord& lines) {
    const auto n = static_cast<std::size_t>(end - w);
    const FlagSums s = CountFlags(w, n, lines);
    if (s.differs != 0) {
        CountChangedLines(w, n, entry, lines);
    }
    entry.words += static_cast<std::uint32_t>(n);
    entry.marks += s.marks;
    entry.idleWords += s.idle;
    entry.bytes[1] += s.txd;
    entry.bytes[0] += s.data - s.txd;
    entry.parity[1] += s.parityTxd;
    entry.parity[0] += s.parity - s.parityTxd;
    entry.framing[1] += s.framingTxd;
    entry.framing[0] += s.framing - s.framingTxd;
    entry.breaks[1] += s.breaksTxd;
    entry.breaks[0] += s.breaks - s.breaksTxd;
}

// Counts words [first, last) of `words` into `sum`, by the vector counting within each chunk.
void CountWords(const WordStore& words, std::uint64_t first, std::uint64_t last, OverviewCounts& sum,
                CaptureWord& lines) {
    while (first < last) {
        const std::span<const CaptureWord> chunk = words.Chunk(first >> WordStore::kChunkShift);
        const std::uint64_t chunkStart = first & ~std::uint64_t{WordStore::kChunkMask};
        const std::uint64_t stop = std::min(last, chunkStart + std::uint64_t{chunk.size()});
        const CaptureWord* w = chunk.data() + (first - chunkStart);
        const CaptureWord* e = chunk.data() + (stop - chunkStart);
        OverviewEntry entry;
        for (; w != e && lines == kNoLines; ++w) {
            CountWord(entry, *w, lines);
        }
        CountRun(w, e, entry, lines);
        sum += entry;
        first = stop;
    }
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
    // Room for the blocks of the words there are, at once: a capture that opens is counted without
    // copying the list as it grows, and holds no room beyond its blocks.
    const std::uint64_t blocksNeeded = (words.size() + kBlockWords - 1) >> kBlockShift;
    if (blocks.capacity() < blocksNeeded) {
        blocks.reserve(blocksNeeded);
        m_endLines.reserve(blocksNeeded);
    }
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
    CountWords(words, first, innerFirst, sum, lines);
    if (innerFirst < innerLast) {
        sum += SumBlocks(innerFirst >> kBlockShift, innerLast >> kBlockShift);
        lines = m_endLines[(innerLast >> kBlockShift) - 1];
    }
    CountWords(words, innerLast, last, sum, lines);
    return sum;
}

std::size_t CWordSummaries::CapacityBytes() const {
    std::size_t bytes = m_endLines.capacity() * sizeof(CaptureWord);
    for (const auto& level : m_levels) {
        bytes += level.capacity() * sizeof(OverviewEntry);
    }
    return bytes;
}
