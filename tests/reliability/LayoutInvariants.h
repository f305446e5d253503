#pragma once

// Checks of the display rows against the raw words, shared by the reliability tests and the fuzz
// targets. Each returns an empty string when all holds, else a description of the first violation.

#include "capture/CVantrelDoc.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace layout_check {

inline std::string At(const char* what, std::uint64_t a, std::uint64_t b = 0) {
    return std::string(what) + " (" + std::to_string(a) + ", " + std::to_string(b) + ")";
}

// The rows of `doc` laid out with `cols` and `idleTime`: every row but the last holds max(cols, 1) words,
// raw indices increase strictly, every word equals its raw word, idle-time words are placed exactly when
// they are shown, and every raw word that is placed is in exactly one row.
inline std::string CheckRows(const CVantrelDoc& doc, std::int32_t cols, std::int32_t idleTime) {
    const std::int64_t perRow = std::max<std::int64_t>(cols, 1);
    const bool showIdle = idleTime != 0;
    const std::uint64_t raw = doc.RawCount();
    std::uint64_t expected = 0;
    for (std::uint64_t i = 0; i < raw; ++i) {
        expected += showIdle || !IsIdleWord(doc.RawWord(i)) ? 1 : 0;
    }
    if (doc.PlacedCount() != expected) {
        return At("placed count, expected", doc.PlacedCount(), expected);
    }
    const std::int64_t rows = doc.RowCount();
    if (rows != static_cast<std::int64_t>((expected + static_cast<std::uint64_t>(perRow) - 1) /
                                          static_cast<std::uint64_t>(perRow))) {
        return At("row count for placed words", static_cast<std::uint64_t>(rows), expected);
    }
    std::uint64_t visited = 0;
    std::uint64_t next = 0; // the smallest raw index the next placed word may have
    for (std::int64_t r = 0; r < rows; ++r) {
        const std::int64_t length = doc.RowLength(r);
        if (length < 1 || length > perRow || (r + 1 < rows && length != perRow)) {
            return At("row length", static_cast<std::uint64_t>(r), static_cast<std::uint64_t>(length));
        }
        for (std::int64_t c = 0; c < length; ++c) {
            const std::uint64_t index = doc.RawIndexAt(r, c);
            if (index < next || index >= raw) {
                return At("raw index out of order at row", static_cast<std::uint64_t>(r), index);
            }
            // Every word skipped over must be one that this layout hides.
            for (std::uint64_t skipped = next; skipped < index; ++skipped) {
                if (showIdle || !IsIdleWord(doc.RawWord(skipped))) {
                    return At("placed word missing from the rows", skipped);
                }
            }
            next = index + 1;
            const CaptureWord word = doc.WordAt(r, c);
            if (word != doc.RawWord(index)) {
                return At("word differs from its raw word", index, word);
            }
            if (!showIdle && IsIdleWord(word)) {
                return At("hidden idle-time word placed", index);
            }
            std::int64_t foundRow = -1;
            std::int64_t foundColumn = -1;
            if (!doc.FindRowOf(index, &foundRow, &foundColumn) || foundRow != r || foundColumn != c) {
                return At("FindRowOf misses raw index", index, static_cast<std::uint64_t>(foundRow));
            }
            ++visited;
        }
    }
    if (visited != expected) {
        return At("words visited, expected", visited, expected);
    }
    // The placed words were each found at their place above; the hidden ones must not be found at all.
    for (std::uint64_t i = 0; i < raw && !showIdle; ++i) {
        std::int64_t row = -1;
        std::int64_t column = -1;
        if (IsIdleWord(doc.RawWord(i)) && doc.FindRowOf(i, &row, &column)) {
            return At("FindRowOf disagrees on placement of", i);
        }
    }
    std::int64_t row = 0;
    std::int64_t column = 0;
    if (doc.FindRowOf(raw, &row, &column)) {
        return At("FindRowOf finds a raw index past the end", raw);
    }
    return {};
}

// The placed position where a forward search from (row, column) starts, in [0, placed].
inline std::uint64_t NextStart(const CVantrelDoc& doc, std::int64_t row, std::int64_t column) {
    const auto perRow = static_cast<std::uint64_t>(doc.LayoutCols());
    if (row < 0) {
        return 0;
    }
    if (column >= doc.RowLength(row)) {
        return (static_cast<std::uint64_t>(row) + 1) * perRow;
    }
    return static_cast<std::uint64_t>(row) * perRow +
           static_cast<std::uint64_t>(std::max<std::int64_t>(column, 0));
}

// One past the last placed position a backward search from (row, column) looks at.
inline std::uint64_t PrevEnd(const CVantrelDoc& doc, std::int64_t row, std::int64_t column) {
    const auto perRow = static_cast<std::uint64_t>(doc.LayoutCols());
    if (row >= doc.RowCount()) {
        return doc.PlacedCount();
    }
    if (column < 0) {
        return static_cast<std::uint64_t>(row) * perRow;
    }
    return static_cast<std::uint64_t>(row) * perRow +
           static_cast<std::uint64_t>(std::min(column, doc.RowLength(row) - 1)) + 1;
}

inline bool MarkedAt(const CVantrelDoc& doc, std::uint64_t position) {
    return IsMarked(doc.RawWord(doc.PlacedRawIndex(position)));
}

// FindNextMark and FindPrevMark from (row, column) against a plain scan of the placed words.
inline std::string CheckMarkSearch(const CVantrelDoc& doc, std::int64_t row, std::int64_t column) {
    const std::uint64_t placed = doc.PlacedCount();
    const auto perRow = static_cast<std::uint64_t>(doc.LayoutCols());
    std::int64_t foundRow = -1;
    std::int64_t foundColumn = -1;

    std::uint64_t want = placed;
    if (row < doc.RowCount()) {
        for (std::uint64_t p = NextStart(doc, row, column); p < placed; ++p) {
            if (MarkedAt(doc, p)) {
                want = p;
                break;
            }
        }
    }
    const bool next = doc.FindNextMark(row, column, &foundRow, &foundColumn);
    if (next != (want < placed) ||
        (next &&
         static_cast<std::uint64_t>(foundRow) * perRow + static_cast<std::uint64_t>(foundColumn) != want)) {
        return At("FindNextMark from", static_cast<std::uint64_t>(row), static_cast<std::uint64_t>(column));
    }

    want = placed;
    if (row >= 0 && doc.RowCount() > 0) {
        for (std::uint64_t end = PrevEnd(doc, row, column); end > 0; --end) {
            if (MarkedAt(doc, end - 1)) {
                want = end - 1;
                break;
            }
        }
    }
    const bool prev = doc.FindPrevMark(row, column, &foundRow, &foundColumn);
    if (prev != (want < placed) ||
        (prev &&
         static_cast<std::uint64_t>(foundRow) * perRow + static_cast<std::uint64_t>(foundColumn) != want)) {
        return At("FindPrevMark from", static_cast<std::uint64_t>(row), static_cast<std::uint64_t>(column));
    }
    return {};
}

} // namespace layout_check
