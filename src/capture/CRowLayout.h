#pragma once

#include "capture/CaptureWord.h"
#include "capture/PlacedIndex.h"
#include "capture/RowLayoutOptions.h"

#include <cstddef>
#include <cstdint>

class WordStore;

// The display rows over a capture's words: consecutive runs of `cols` placed words. With idle times
// shown every word is placed, so row r is raw indices [r*cols, (r+1)*cols); with them hidden, the index
// lists the raw index of every placed word and row r is its run [r*cols, (r+1)*cols). The layout keeps
// only that index and the count of words it has seen; the words stay with their owner.
class CRowLayout {
public:
    explicit CRowLayout(RowLayoutOptions options = {});

    [[nodiscard]] const RowLayoutOptions& Options() const { return m_options; }
    // Lays `words` out from scratch with `options`. Throws std::bad_alloc when the index does not fit in
    // the memory; a layout built aside and then moved in leaves its owner unchanged then.
    void Rebuild(const WordStore& words, RowLayoutOptions options);
    // No words; the options stay.
    void Clear();
    // Places `count` words appended at raw index `first` (the count of words seen so far). Returns how
    // many were placed. Throws std::bad_alloc with part of them placed: Truncate then restores the layout.
    std::uint64_t Append(const CaptureWord* words, std::size_t count, std::uint64_t first);
    // Back to `rawCount` words seen and `placedCount` placed (after a failed Append).
    void Truncate(std::uint64_t rawCount, std::uint64_t placedCount);

    [[nodiscard]] std::int64_t RowCount() const;
    // Rows and columns must be in range.
    [[nodiscard]] std::int64_t RowLength(std::int64_t row) const;
    [[nodiscard]] std::uint64_t RawIndexAt(std::int64_t row, std::int64_t column) const {
        return PlacedRawIndex(PlacedIndexOf(row, column));
    }
    // Words held in rows, and the raw index of placed word p (rows read in order).
    [[nodiscard]] std::uint64_t PlacedCount() const {
        return m_options.showIdle ? m_rawCount : m_index.size();
    }
    [[nodiscard]] std::uint64_t PlacedRawIndex(std::uint64_t position) const {
        return m_options.showIdle ? position : m_index[position];
    }
    // The position of (row, column) among the placed words, and back.
    [[nodiscard]] std::uint64_t PlacedIndexOf(std::int64_t row, std::int64_t column) const {
        return static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(m_options.cols) +
               static_cast<std::uint64_t>(column);
    }
    void PositionOf(std::uint64_t position, std::int64_t* row, std::int64_t* column) const;
    // The row and column that hold raw index `raw`; false when no row holds it.
    bool FindRowOf(std::uint64_t raw, std::int64_t* row, std::int64_t* column) const;

    [[nodiscard]] std::size_t CapacityBytes() const { return m_index.CapacityBytes(); }

private:
    // The index, from scratch, of every word of `words` that is no idle-time word.
    static void IndexPlaced(const WordStore& words, PlacedIndex& index);

    RowLayoutOptions m_options;
    std::uint64_t m_rawCount = 0;
    PlacedIndex m_index; // used only while idle times are hidden
};
