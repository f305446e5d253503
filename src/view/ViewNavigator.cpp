#include "view/ViewNavigator.h"

#include <algorithm>

namespace {

template <typename T> T Hold(T value, T low, T high) {
    return std::max(low, std::min(value, high));
}

// Moves `first` so that `cursor` lies within the `visible` entries from it.
template <typename T> bool ScrollRule(T& first, std::int64_t cursor, int visible) {
    if (first > cursor || visible <= 0) {
        first = static_cast<T>(cursor);
        return true;
    }
    if (cursor - first >= visible) {
        first = static_cast<T>(cursor - visible + 1);
        return true;
    }
    return false;
}

} // namespace

void ViewNavigator::ClampToDocument() {
    const std::int64_t rows = m_doc.RowCount();
    if (rows == 0 || !m_state.HasCursor()) {
        m_state.cursor = {};
    }
    if (rows == 0 || m_state.topRow < 0 || m_state.topRow >= rows) {
        m_state.topRow = 0;
    }
    if (m_state.cursor.row >= rows) {
        m_state.cursor.row = 0;
    }
    if (m_state.firstColumn < 0 || m_state.firstColumn >= m_setting.Cols) {
        m_state.firstColumn = 0;
    }
    if (m_state.HasCursor()) {
        if (m_state.cursor.column >= m_setting.Cols) {
            m_state.cursor.column = 0;
        }
        m_state.cursor.column = std::min(m_state.cursor.column, m_doc.RowLength(m_state.cursor.row) - 1);
    }
}

std::int64_t ViewNavigator::ClampPosition(std::int64_t position, std::int64_t maximum) const {
    return Hold<std::int64_t>(position, 0, std::max<std::int64_t>(0, maximum));
}

void ViewNavigator::HandleScroll(ScrollBarKind bar, int request, std::int64_t trackPosition) {
    const bool vertical = bar == ScrollBarKind::Vertical;
    const std::int64_t maximum = vertical ? VerticalMaximum() : HorizontalMaximum();
    const std::int64_t position = vertical ? m_state.topRow : m_state.firstColumn;
    std::int64_t next = position;
    switch (request) {
    case SB_LINEUP:
    case SB_PAGEUP: // the page is one row or cell
        next = position - 1;
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        next = position + 1;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        next = trackPosition;
        break;
    case SB_TOP:
        next = 0;
        break;
    case SB_BOTTOM:
        next = maximum;
        break;
    default:
        break;
    }
    next = ClampPosition(next, maximum);
    if (vertical) {
        m_state.topRow = next;
    } else {
        m_state.firstColumn = static_cast<int>(next);
    }
}

bool ViewNavigator::HandleKey(NavKey key, PageSize page) {
    const std::int64_t rows = m_doc.RowCount();
    if (rows == 0) {
        return false;
    }
    m_state.visibleRows = page.rows;
    m_state.visibleColumns = page.columns;
    switch (key) {
    case NavKey::PageUp:
        m_state.topRow -= page.rows;
        break;
    case NavKey::PageDown:
        m_state.topRow += page.rows;
        break;
    case NavKey::Left:
        m_state.cursor.column -= 1;
        break;
    case NavKey::Right:
        m_state.cursor.column += 1;
        break;
    case NavKey::Up:
        m_state.cursor.row -= 1;
        break;
    case NavKey::Down:
        m_state.cursor.row += 1;
        break;
    }
    const bool paging = key == NavKey::PageUp || key == NavKey::PageDown;
    m_state.cursor.row = Hold<std::int64_t>(m_state.cursor.row, 0, rows - 1);
    m_state.topRow = Hold<std::int64_t>(m_state.topRow, 0, rows - 1);
    if (!paging) {
        ScrollRule(m_state.topRow, m_state.cursor.row, page.rows);
    }
    const std::int64_t last = m_doc.RowLength(m_state.cursor.row) - 1;
    m_state.cursor.column = Hold<std::int64_t>(m_state.cursor.column, 0, last);
    m_state.firstColumn = static_cast<int>(Hold<std::int64_t>(m_state.firstColumn, 0, last));
    if (!paging) {
        ScrollRule(m_state.firstColumn, m_state.cursor.column, page.columns);
    }
    return true;
}

bool ViewNavigator::HandleJump(JumpKey key, PageSize page) {
    const std::int64_t rows = m_doc.RowCount();
    if (rows == 0) {
        return false;
    }
    std::int64_t row = m_state.HasCursor() ? m_state.cursor.row : m_state.topRow;
    if (key == JumpKey::CaptureStart) {
        row = 0;
    } else if (key == JumpKey::CaptureEnd) {
        row = rows - 1;
    }
    const bool toStart = key == JumpKey::RowStart || key == JumpKey::CaptureStart;
    m_state.cursor = {row, toStart ? 0 : m_doc.RowLength(row) - 1};
    ScrollCursorIntoView(page);
    return true;
}

void ViewNavigator::ScrollCursorIntoView(PageSize page) {
    if (!m_state.HasCursor()) {
        return;
    }
    ScrollRule(m_state.topRow, m_state.cursor.row, page.rows);
    ScrollRule(m_state.firstColumn, m_state.cursor.column, page.columns);
}

bool ViewNavigator::SetCursorIfWord(Cell cell) {
    if (cell.row < 0 || cell.row >= m_doc.RowCount() || cell.column < 0 ||
        cell.column >= m_doc.RowLength(cell.row)) {
        return false;
    }
    m_state.cursor = cell;
    return true;
}

bool ViewNavigator::HandleClick(QPoint point, QSize client, const ViewMetrics& metrics) {
    if (m_doc.RowCount() == 0) {
        return false;
    }
    if (point.x() < 0 || point.y() < 0 || point.x() >= client.width() || point.y() >= client.height()) {
        return false;
    }
    const bool inHeaderStrip = point.y() < metrics.laneHeight;
    const bool inRowHeaders = point.x() < metrics.rowHeaderWidth;
    const std::int64_t row = m_state.topRow + (point.y() - metrics.laneHeight) / metrics.rowHeight;
    // Cols reaches INT_MAX: a cell right of the last columns has a word number past the int range.
    const std::int64_t column =
        std::int64_t{m_state.firstColumn} + (point.x() - metrics.rowHeaderWidth) / metrics.cellWidth;
    if (inHeaderStrip && inRowHeaders) {
        return true; // the corner holds nothing to choose
    }
    if (inHeaderStrip || inRowHeaders) {
        const bool moved =
            inHeaderStrip
                ? SetCursorIfWord({m_state.HasCursor() ? m_state.cursor.row : m_state.topRow, column})
                : SetCursorIfWord({row, 0});
        if (moved) {
            ScrollCursorIntoView(CalcPageSize(client, metrics));
        }
    } else {
        SetCursorIfWord({row, column}); // a click in the cells never scrolls
    }
    return true;
}

void ViewNavigator::FollowNewestWord(PageSize page) {
    const std::int64_t rows = m_doc.RowCount();
    if (rows == 0) {
        return;
    }
    m_state.cursor = {rows - 1, m_doc.RowLength(rows - 1) - 1};
    ScrollCursorIntoView(page);
}
