/*
 * Maps between rows and columns on the display and a capture's raw word indices. Rebuild or Append
 * feeds it words; the queries then work on positions among the placed words, which equal raw
 * indices while idle times are shown and go through the index while they are hidden.
 */
#include "capture/CRowLayout.h"

#include "capture/WordStore.h"

#include <algorithm>
#include <thread>

namespace {

RowLayoutOptions Sound(RowLayoutOptions options) {
    // At least one column, as the row arithmetic divides by it.
    options.cols = std::max<std::int64_t>(options.cols, 1);
    return options;
}

} // namespace

CRowLayout::CRowLayout(RowLayoutOptions options) : m_options(Sound(options)) {}

void CRowLayout::Rebuild(const WordStore& words, RowLayoutOptions options) {
    m_options = Sound(options);
    m_rawCount = words.size();
    if (m_options.showIdle) {
        m_index.clear();
    } else {
        // The index keeps its storage for a rebuild of the same capture.
        m_index.Reset();
        IndexPlaced(words, m_index);
    }
}

void CRowLayout::Clear() {
    m_index.clear();
    m_rawCount = 0;
}

std::uint64_t CRowLayout::Append(const CaptureWord* words, std::size_t count, std::uint64_t first) {
    // Set before the index grows, so after a throw the count already includes the new words and
    // Truncate has to put back both numbers.
    m_rawCount = first + count;
    if (m_options.showIdle) {
        return count;
    }
    const std::uint64_t before = m_index.size();
    m_index.AppendUnlessIdle(words, count, first);
    return m_index.size() - before;
}

void CRowLayout::Truncate(std::uint64_t rawCount, std::uint64_t placedCount) {
    m_rawCount = rawCount;
    if (!m_options.showIdle) {
        m_index.Truncate(placedCount);
    }
}

void CRowLayout::IndexPlaced(const WordStore& words, PlacedIndex& index) {
    // Build gets the store's chunks as they are, so both sides must cut the words at the same
    // places.
    static_assert(WordStore::kChunkSize == PlacedIndex::kChunkWords);
    // Threads pay off once the index is larger than the caches.
    constexpr std::size_t kParallelChunks = 8;
    constexpr unsigned kMostThreads = 4;
    // hardware_concurrency may return 0 when the number is unknown; the clamp makes that one
    // thread.
    const unsigned threads = words.ChunkCount() < kParallelChunks
                                 ? 1
                                 : std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
    index.Build(
        words.ChunkCount(), [&words](std::size_t k) { return words.Chunk(k); }, threads);
}

std::int64_t CRowLayout::RowCount() const {
    const std::uint64_t placed = PlacedCount();
    const auto cols = static_cast<std::uint64_t>(m_options.cols);
    // Rounds up, so a part-filled last row counts: 10 placed words in 4 columns give 13 / 4 = 3
    // rows.
    return static_cast<std::int64_t>((placed + cols - 1) / cols);
}

std::int64_t CRowLayout::RowLength(std::int64_t row) const {
    const std::uint64_t begin = PlacedIndexOf(row, 0);
    // With 10 words in 4 columns, row 2 begins at 8 and holds min(2, 4) = 2. The subtraction is
    // unsigned, so a row past the end would wrap instead of giving 0.
    return static_cast<std::int64_t>(
        std::min<std::uint64_t>(PlacedCount() - begin, static_cast<std::uint64_t>(m_options.cols)));
}

void CRowLayout::PositionOf(std::uint64_t position, std::int64_t* row, std::int64_t* column) const {
    const auto cols = static_cast<std::uint64_t>(m_options.cols);
    *row = static_cast<std::int64_t>(position / cols);
    *column = static_cast<std::int64_t>(position % cols);
}

bool CRowLayout::FindRowOf(std::uint64_t raw, std::int64_t* row, std::int64_t* column) const {
    std::int64_t position = -1;
    if (m_options.showIdle) {
        position = raw < m_rawCount ? static_cast<std::int64_t>(raw) : -1;
    } else {
        position = m_index.Find(raw);
    }
    if (position < 0) {
        return false;
    }
    PositionOf(static_cast<std::uint64_t>(position), row, column);
    return true;
}
