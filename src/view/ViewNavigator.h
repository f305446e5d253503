#pragma once

#include "capture/CVantrelDoc.h"
#include "capture/CViewSetting.h"
#include "view/NavigationState.h"
#include "view/ViewMetrics.h"

#include <QPoint>
#include <QSize>
#include <algorithm>
#include <cstdint>

// The scroll, cursor, key and click rules over plain data. The widget turns its events into these calls,
// then mirrors the state into its scroll bars and repaints.
class ViewNavigator {
public:
    ViewNavigator(NavigationState& state, const CVantrelDoc& doc, const CViewSetting& setting)
        : m_state(state), m_doc(doc), m_setting(setting) {}
    ViewNavigator(const ViewNavigator&) = delete;
    ViewNavigator& operator=(const ViewNavigator&) = delete;

    // Brings every index back into the document after its rows or Cols changed: a top row or cursor row
    // past the last row goes to 0, a first column past Cols to 0; the cursor column is held within its
    // row so that the cursor always names a word. An empty document has no cursor.
    void ClampToDocument();

    // Scroll bar ranges: minimum 0, page 1. The vertical maximum is -1 for an empty document.
    [[nodiscard]] std::int64_t VerticalMaximum() const { return m_doc.RowCount() - 1; }
    // A Cols below 1 lays out one word per row.
    [[nodiscard]] int HorizontalMaximum() const { return std::max(m_setting.Cols, 1) - 1; }

    // Applies scroll request `request` (SB_*) to one bar; `trackPosition` is the thumb's position for
    // SB_THUMBPOSITION and SB_THUMBTRACK. The result stays within 0 .. max(0, maximum).
    void HandleScroll(ScrollBarKind bar, int request, std::int64_t trackPosition);

    // One of the six keys with the page size just computed (also stored as the visible rows and cells).
    // Creates the cursor on word 0 of row 0 when there is none. False (nothing to repaint) on an empty
    // document.
    bool HandleKey(NavKey key, PageSize page);

    // Home, End, Ctrl+Home or Ctrl+End: the cursor to that word, shown within `page`. Without a cursor
    // Home and End take the top row. False (nothing to repaint) on an empty document.
    bool HandleJump(JumpKey key, PageSize page);

    // Scrolls the least amount that shows the cursor in the whole rows and cells of `page`; with no
    // whole row (cell) the cursor's row (word) becomes the first shown. Nothing without a cursor.
    void ScrollCursorIntoView(PageSize page);

    // A left click at `point` of a client area of `client` pixels. A cell puts the cursor on its word;
    // a row header puts it on the row's first word and a column header cell on that column of the cursor
    // row (the top row without a cursor), both scrolled into view. Clicks past the words move nothing.
    // False (no repaint) for an empty document or a point outside the client area.
    bool HandleClick(QPoint point, QSize client, const ViewMetrics& metrics);

    // The cursor to the newest word, shown; nothing on an empty document.
    void FollowNewestWord(PageSize page);

private:
    [[nodiscard]] std::int64_t ClampPosition(std::int64_t position, std::int64_t maximum) const;
    bool SetCursorIfWord(Cell cell);

    NavigationState& m_state;
    const CVantrelDoc& m_doc;
    const CViewSetting& m_setting;
};
