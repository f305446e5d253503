#include "navigation/SearchCommand.h"

#include "capture/CVantrelDoc.h"
#include "navigation/INotFoundSignal.h"
#include "navigation/PatternSearch.h"
#include "navigation/SearchState.h"

#include <algorithm>

Cell HoldCursor(const CVantrelDoc& doc, Cell cursor) {
    const std::int64_t row = std::clamp<std::int64_t>(cursor.row, 0, doc.RowCount() - 1);
    const std::int64_t column = std::clamp<std::int64_t>(cursor.column, 0, doc.RowLength(row) - 1);
    return {row, column};
}

std::optional<CursorJump> SearchFromCursor(const CVantrelDoc& doc, Cell cursor,
                                           std::span<const std::uint8_t> pattern, bool backward,
                                           INotFoundSignal& notFound) {
    if (pattern.empty()) {
        return std::nullopt;
    }
    if (doc.RowCount() == 0) {
        notFound.Beep();
        return std::nullopt;
    }
    const bool noCursor = cursor.row < 0 || cursor.column < 0;
    const Cell held = HoldCursor(doc, cursor);
    // Without a cursor a forward search must be able to find a hit on the very first word.
    std::optional<std::uint64_t> start;
    if (!noCursor || backward) {
        start = doc.RawIndexAt(held.row, held.column);
    }
    const std::optional<std::uint64_t> hit = FindPattern(doc, pattern, start, backward);
    Cell found;
    if (hit && doc.FindRowOf(*hit, &found.row, &found.column)) {
        return CursorJump{found, true};
    }
    notFound.Beep();
    return CursorJump{held, false};
}

std::optional<CursorJump> RunSearch(const CVantrelDoc& doc, Cell cursor, bool backward,
                                    INotFoundSignal& notFound) {
    const std::vector<std::uint8_t> pattern = BuildPattern(g_searchText, g_searchMode);
    return SearchFromCursor(doc, cursor, pattern, backward, notFound);
}
