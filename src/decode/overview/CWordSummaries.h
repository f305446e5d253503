#pragma once

#include "decode/overview/OverviewCounts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class WordStore;

// Counts (OverviewCounts) of a capture's words in levels: level 0 holds one entry per block of
// kBlockWords raw words, each level above one entry per kFanOut entries below, so any range is the sum of
// a few dozen entries and a view of the whole capture at any zoom reads a few thousand. Built in slices
// (BuildSome) so that a long capture never blocks its caller; a growing capture costs only its new words.
// The entries take about 0.42 % of the words' bytes (0.84 % with the room the lists grow into).
class CWordSummaries {
public:
    static constexpr unsigned kBlockShift = 12;
    static constexpr std::uint64_t kBlockWords = std::uint64_t{1} << kBlockShift;
    static constexpr unsigned kFanShift = 4;
    static constexpr std::uint64_t kFanOut = std::uint64_t{1} << kFanShift;
    // The top level's entries cover 2^28 words, so that no 32-bit count of an entry can overflow.
    static constexpr std::size_t kLevels = 5;

    // Forget everything (the capture was replaced, or its marks changed).
    void Reset();
    // Counts up to `budget` more words of `words`; true when every word is counted. The capture may only
    // have grown since the last call (Reset otherwise).
    bool BuildSome(const WordStore& words, std::uint64_t budget);
    [[nodiscard]] std::uint64_t Built() const { return m_built; }

    // The counts of the blocks that [first, last) touches, among the words built: fast, for drawing.
    [[nodiscard]] OverviewCounts Blocks(std::uint64_t first, std::uint64_t last) const;
    // The counts of exactly [first, last) (last at most Built()): whole blocks from the levels, the words
    // at both ends read from `words`.
    [[nodiscard]] OverviewCounts Exact(const WordStore& words, std::uint64_t first, std::uint64_t last) const;

    [[nodiscard]] std::size_t LevelSize(std::size_t level) const { return m_levels[level].size(); }
    [[nodiscard]] const OverviewEntry& Entry(std::size_t level, std::size_t index) const {
        return m_levels[level][index];
    }
    // The memory the entries hold.
    [[nodiscard]] std::size_t CapacityBytes() const;

private:
    // Sum of level-0 blocks [firstBlock, lastBlock).
    [[nodiscard]] OverviewCounts SumBlocks(std::uint64_t firstBlock, std::uint64_t lastBlock) const;
    // The line bits of the last data word before raw index `raw`, or kNoLines.
    [[nodiscard]] CaptureWord LinesBefore(const WordStore& words, std::uint64_t raw) const;
    void Propagate(std::uint64_t firstBlock);

    std::array<std::vector<OverviewEntry>, kLevels> m_levels;
    std::vector<CaptureWord> m_endLines; // line bits of the last data word up to each block's end
    std::uint64_t m_built = 0;
    CaptureWord m_lines = kNoLines;
};
