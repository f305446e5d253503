#include "navigation/MarkCommands.h"

#include "capture/CVantrelDoc.h"
#include "navigation/INotFoundSignal.h"

bool ToggleMarkAtCursor(CVantrelDoc& doc, Cell cursor) {
    if (cursor.row == -1 || cursor.column == -1) {
        return false;
    }
    return doc.ToggleMark(cursor.row, cursor.column);
}

namespace {

[[nodiscard]] std::optional<CursorJump> JumpOrBeep(bool found, Cell at, INotFoundSignal& notFound) {
    if (!found) {
        notFound.Beep();
        return std::nullopt;
    }
    return CursorJump{at, true};
}

} // namespace

std::optional<CursorJump> NextMark(const CVantrelDoc& doc, Cell cursor, INotFoundSignal& notFound) {
    const std::int64_t rows = doc.RowCount();
    if (rows == 0) {
        return std::nullopt;
    }
    const std::int64_t row = cursor.row < 0 || cursor.row >= rows ? 0 : cursor.row;
    const Cell start =
        cursor.column < doc.RowLength(row) - 1 ? Cell{row, cursor.column + 1} : Cell{row + 1, 0};
    Cell found;
    return JumpOrBeep(doc.FindNextMark(start.row, start.column, &found.row, &found.column), found, notFound);
}

std::optional<CursorJump> PrevMark(const CVantrelDoc& doc, Cell cursor, INotFoundSignal& notFound) {
    const std::int64_t rows = doc.RowCount();
    if (rows == 0) {
        return std::nullopt;
    }
    Cell start{cursor.row, cursor.column - 1};
    if (cursor.column == 0) {
        if (cursor.row == 0) {
            return std::nullopt;
        }
        // A row past the end (the rows just shrank) scans from the last word of the capture.
        const std::int64_t previous = cursor.row - 1;
        start = {previous, previous < rows ? doc.RowLength(previous) - 1 : 0};
    }
    Cell found;
    return JumpOrBeep(doc.FindPrevMark(start.row, start.column, &found.row, &found.column), found, notFound);
}
