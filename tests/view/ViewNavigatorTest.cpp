#include "view/ViewNavigator.h"

#include "ViewTestSupport.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

namespace {

// Rules over plain data: a document of `words` placed in rows of Cols words.
class ViewNavigatorTest : public ::testing::Test {
protected:
    void Load(std::size_t words) {
        const std::vector<CaptureWord> data = DataWords(words);
        WordStore store;
        store.append(data.data(), data.size());
        m_doc.ReplaceWords(std::move(store));
    }

    CViewSetting m_setting;
    CVantrelDoc m_doc{RowLayoutOptions::Of(m_setting)};
    NavigationState m_state;
    ViewNavigator m_nav{m_state, m_doc, m_setting};
    const ViewMetrics m_metrics{50, 40, 100, 80, CellPadding{}}; // cell, lane, row header, row

    // The navigator left the view at `after`'s top row and first column, with its cursor; `what` names the
    // case in a failure.
    void ExpectPlace(const NavigationState& after, const std::string& what = {}) const {
        EXPECT_EQ(m_state.topRow, after.topRow) << what;
        EXPECT_EQ(m_state.firstColumn, after.firstColumn) << what;
        EXPECT_EQ(m_state.cursor.row, after.cursor.row) << what;
        EXPECT_EQ(m_state.cursor.column, after.cursor.column) << what;
    }
};

TEST_F(ViewNavigatorTest, ScrollRequestsMoveWithinTheRange) {
    Load(100 * 16);
    const struct {
        ScrollBarKind bar;
        std::int64_t start;
        int request;
        std::int64_t track;
        std::int64_t expected;
    } cases[] = {
        {ScrollBarKind::Vertical, 5, SB_LINEUP, 0, 4},
        {ScrollBarKind::Vertical, 0, SB_LINEUP, 0, 0},
        {ScrollBarKind::Vertical, 5, SB_LINEDOWN, 0, 6},
        {ScrollBarKind::Vertical, 99, SB_LINEDOWN, 0, 99},
        {ScrollBarKind::Vertical, 5, SB_PAGEUP, 0, 4},
        {ScrollBarKind::Vertical, 5, SB_PAGEDOWN, 0, 6},
        {ScrollBarKind::Vertical, 5, SB_THUMBPOSITION, 70, 70},
        {ScrollBarKind::Vertical, 5, SB_THUMBTRACK, 42, 42},
        {ScrollBarKind::Vertical, 5, SB_THUMBTRACK, 500, 99},
        {ScrollBarKind::Vertical, 5, SB_TOP, 0, 0},
        {ScrollBarKind::Vertical, 5, SB_BOTTOM, 0, 99},
        {ScrollBarKind::Vertical, 5, 8, 0, 5}, // the classic end of a scroll moves nothing
        {ScrollBarKind::Vertical, 5, 42, 0, 5},
        {ScrollBarKind::Horizontal, 3, SB_LINEDOWN, 0, 4},
        {ScrollBarKind::Horizontal, 15, SB_PAGEDOWN, 0, 15},
        {ScrollBarKind::Horizontal, 3, SB_BOTTOM, 0, 15},
        {ScrollBarKind::Horizontal, 3, SB_TOP, 0, 0},
        {ScrollBarKind::Horizontal, 3, SB_THUMBTRACK, 9, 9},
    };
    for (const auto& c : cases) {
        if (c.bar == ScrollBarKind::Vertical) {
            m_state.topRow = c.start;
        } else {
            m_state.firstColumn = static_cast<int>(c.start);
        }
        m_nav.HandleScroll(c.bar, c.request, c.track);
        const std::int64_t result = c.bar == ScrollBarKind::Vertical ? m_state.topRow : m_state.firstColumn;
        EXPECT_EQ(result, c.expected) << "start " << c.start << " request " << c.request;
    }
}

TEST_F(ViewNavigatorTest, ScrollOnAnEmptyDocumentStaysAtZero) {
    for (const int request : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM, SB_THUMBTRACK, SB_LINEUP}) {
        m_nav.HandleScroll(ScrollBarKind::Vertical, request, 7);
        EXPECT_EQ(m_state.topRow, 0) << request;
    }
    EXPECT_EQ(m_nav.VerticalMaximum(), -1);
}

TEST_F(ViewNavigatorTest, ClampPutsStrayIndicesBackToZero) {
    Load(10 * 16 + 4); // 11 rows, the last of 4 words
    const struct {
        NavigationState before;
        NavigationState after;
    } cases[] = {
        {{20, 3, 5, 7}, {0, 3, 5, 7}},    // top row past the end
        {{2, 3, 30, 7}, {2, 3, 0, 7}},    // cursor row past the end
        {{2, 16, 4, 16}, {2, 0, 4, 0}},   // columns past Cols
        {{2, 3, 10, 12}, {2, 3, 10, 3}},  // cursor held within its short row
        {{2, 3, -1, -1}, {2, 3, -1, -1}}, // no cursor stays none
        {{2, 3, 5, -1}, {2, 3, -1, -1}},  // half a cursor is none
    };
    for (const auto& c : cases) {
        m_state = c.before;
        m_nav.ClampToDocument();
        ExpectPlace(c.after);
    }
    CVantrelDoc empty(RowLayoutOptions::Of(m_setting));
    ViewNavigator onEmpty(m_state, empty, m_setting);
    m_state = {5, 3, 2, 2};
    onEmpty.ClampToDocument();
    EXPECT_EQ(m_state.topRow, 0);
    EXPECT_EQ(m_state.cursor.row, -1);
    EXPECT_EQ(m_state.cursor.column, -1);
    EXPECT_EQ(m_state.firstColumn, 3);
}

TEST_F(ViewNavigatorTest, KeysMoveAndHold) {
    Load(99 * 16 + 4); // 100 rows, the last of 4 words
    const PageSize page{10, 8};
    const struct {
        NavigationState before;
        NavKey key;
        NavigationState after;
    } cases[] = {
        {{0, 0, -1, -1}, NavKey::Down, {0, 0, 0, 0}}, // the first key creates the cursor
        {{0, 0, -1, -1}, NavKey::Right, {0, 0, 0, 0}},
        {{0, 0, -1, -1}, NavKey::Up, {0, 0, 0, 0}},
        {{0, 0, -1, -1}, NavKey::Left, {0, 0, 0, 0}},
        {{0, 0, -1, -1}, NavKey::PageDown, {10, 0, 0, 0}},
        {{0, 0, 3, 2}, NavKey::PageDown, {10, 0, 3, 2}},  // paging leaves the cursor
        {{95, 0, 3, 2}, NavKey::PageDown, {99, 0, 3, 2}}, // held at the last row
        {{5, 0, 3, 2}, NavKey::PageUp, {0, 0, 3, 2}},
        {{0, 8, 0, 15}, NavKey::Right, {0, 8, 0, 15}}, // no wrap at a row's last word
        {{0, 0, 0, 0}, NavKey::Left, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, NavKey::Up, {0, 0, 0, 0}},
        {{90, 8, 98, 15}, NavKey::Down, {90, 3, 99, 3}}, // onto the short last row
        {{90, 0, 99, 3}, NavKey::Down, {90, 0, 99, 3}},
        {{0, 0, 9, 0}, NavKey::Down, {1, 0, 10, 0}}, // below the page scrolls one row
        {{5, 0, 5, 0}, NavKey::Up, {4, 0, 4, 0}},    // above the page
        {{0, 0, 0, 7}, NavKey::Right, {0, 1, 0, 8}}, // right of the page
        {{0, 4, 0, 4}, NavKey::Left, {0, 3, 0, 3}},
    };
    for (const auto& c : cases) {
        m_state = c.before;
        EXPECT_TRUE(m_nav.HandleKey(c.key, page));
        ExpectPlace(c.after, std::to_string(static_cast<int>(c.key)) + " from row " +
                                 std::to_string(c.before.cursor.row));
        EXPECT_EQ(m_state.visibleRows, 10);
        EXPECT_EQ(m_state.visibleColumns, 8);
    }
}

TEST_F(ViewNavigatorTest, HomeEndAndTheirControlFormsJumpAndShowTheCursor) {
    Load(99 * 16 + 4); // 100 rows, the last of 4 words
    const PageSize page{10, 8};
    const struct {
        NavigationState before;
        JumpKey key;
        NavigationState after;
    } cases[] = {
        {{5, 0, -1, -1}, JumpKey::RowStart, {5, 0, 5, 0}}, // no cursor: the top row
        {{5, 0, -1, -1}, JumpKey::RowEnd, {5, 8, 5, 15}},
        {{0, 8, 3, 12}, JumpKey::RowStart, {0, 0, 3, 0}},
        {{0, 0, 3, 2}, JumpKey::RowEnd, {0, 8, 3, 15}},
        {{0, 0, 3, 2}, JumpKey::CaptureEnd, {90, 0, 99, 3}},
        {{90, 8, 99, 15}, JumpKey::CaptureStart, {0, 0, 0, 0}},
        {{0, 0, -1, -1}, JumpKey::CaptureEnd, {90, 0, 99, 3}},
    };
    for (const auto& c : cases) {
        m_state = c.before;
        EXPECT_TRUE(m_nav.HandleJump(c.key, page));
        ExpectPlace(c.after, std::to_string(static_cast<int>(c.key)));
    }
    CVantrelDoc empty(RowLayoutOptions::Of(m_setting));
    NavigationState state;
    ViewNavigator navigator(state, empty, m_setting);
    EXPECT_FALSE(navigator.HandleJump(JumpKey::CaptureEnd, page));
    EXPECT_EQ(state.cursor.row, -1);
}

TEST_F(ViewNavigatorTest, KeysInAWindowWithoutWholeRowsKeepTheCursorOnTop) {
    Load(20 * 16);
    m_state = {0, 0, 0, 0};
    for (int step = 1; step <= 3; ++step) {
        m_nav.HandleKey(NavKey::Down, {0, 0});
        EXPECT_EQ(m_state.topRow, step);
        EXPECT_EQ(m_state.cursor.row, step);
    }
    m_nav.HandleKey(NavKey::Up, {0, 0});
    EXPECT_EQ(m_state.topRow, 2);
}

TEST_F(ViewNavigatorTest, KeysOnEmptyOrOneRowDocuments) {
    EXPECT_FALSE(m_nav.HandleKey(NavKey::Down, {10, 10}));
    EXPECT_EQ(m_state.cursor.row, -1);
    Load(5);
    EXPECT_TRUE(m_nav.HandleKey(NavKey::PageDown, {10, 10}));
    EXPECT_EQ(m_state.topRow, 0);
}

TEST_F(ViewNavigatorTest, ScrollCursorIntoViewScrollsTheLeast) {
    Load(100 * 16);
    const struct {
        NavigationState before;
        PageSize page;
        std::int64_t topRow;
        int firstColumn;
    } cases[] = {
        {{10, 4, 12, 6}, {5, 5}, 10, 4},    // already shown
        {{10, 4, 3, 1}, {5, 5}, 3, 1},      // above and left: becomes first
        {{10, 4, 40, 15}, {5, 5}, 36, 11},  // below and right: becomes last whole
        {{10, 4, 40, 15}, {0, -1}, 40, 15}, // nothing whole fits
        {{10, 4, -1, -1}, {5, 5}, 10, 4},   // no cursor, no scroll
    };
    for (const auto& c : cases) {
        m_state = c.before;
        m_nav.ScrollCursorIntoView(c.page);
        EXPECT_EQ(m_state.topRow, c.topRow) << c.before.cursor.row;
        EXPECT_EQ(m_state.firstColumn, c.firstColumn) << c.before.cursor.column;
    }
}

TEST_F(ViewNavigatorTest, ClickHitTest) {
    Load(9 * 16 + 3); // 10 rows, the last of 3 words
    const QSize client(100 + 8 * 50, 40 + 5 * 80);
    const struct {
        NavigationState before;
        QPoint point;
        bool repaint;
        NavigationState after;
    } cases[] = {
        {{0, 0, -1, -1}, {100 + 2 * 50 + 1, 40 + 80 + 5}, true, {0, 0, 1, 2}}, // a cell
        {{2, 3, -1, -1}, {100 + 1, 40 + 79}, true, {2, 3, 2, 3}},              // scrolled
        {{8, 0, -1, -1}, {100 + 5 * 50, 40 + 80 + 1}, true, {8, 0, -1, -1}},   // right of a short row
        {{8, 0, -1, -1}, {100 + 1, 40 + 2 * 80 + 1}, true, {8, 0, -1, -1}},    // below the last row
        {{0, 0, -1, -1}, {-1, 50}, false, {0, 0, -1, -1}},                     // outside the window
        {{0, 0, -1, -1}, {100, 40 + 5 * 80}, false, {0, 0, -1, -1}},
        {{0, 0, -1, -1}, {100 + 8 * 50, 50}, false, {0, 0, -1, -1}},
        {{0, 0, 1, 1}, {10, 10}, true, {0, 0, 1, 1}},                 // the corner
        {{3, 5, 4, 7}, {10, 40 + 80 + 5}, true, {3, 0, 4, 0}},        // row header: first word, shown
        {{3, 0, 4, 7}, {100 + 2 * 50 + 5, 10}, true, {3, 0, 4, 2}},   // column header, cursor row
        {{3, 0, -1, -1}, {100 + 2 * 50 + 5, 10}, true, {3, 0, 3, 2}}, // no cursor: top row
        {{3, 0, 20, 7}, {100 + 2 * 50 + 5, 10}, true, {3, 0, 20, 7}}, // cursor row gone: stays
        {{9, 0, 9, 1}, {100 + 5 * 50 + 5, 10}, true, {9, 0, 9, 1}},   // past a short row
        {{0, 0, 30, 2}, {100 + 2 * 50 + 5, 10}, true, {0, 0, 30, 2}},
        {{0, 0, 9, 1}, {100 + 4 * 50 + 5, 10}, true, {0, 0, 9, 1}},
        {{0, 0, 8, 1}, {100 + 4 * 50 + 5, 10}, true, {4, 0, 8, 4}}, // cursor row below: shown
    };
    for (const auto& c : cases) {
        m_state = c.before;
        EXPECT_EQ(m_nav.HandleClick(c.point, client, m_metrics), c.repaint)
            << c.point.x() << "," << c.point.y();
        ExpectPlace(c.after, std::to_string(c.point.x()) + "," + std::to_string(c.point.y()));
    }
}

// With the widest layout scrolled to its last cells, the clicked word number lies past the int range.
TEST_F(ViewNavigatorTest, ClicksRightOfTheLastOfINT_MAXColumns) {
    m_setting.Cols = INT_MAX;
    Load(3);
    const QSize client(100 + 8 * 50, 40 + 5 * 80);
    for (const QPoint point : {QPoint(100 + 5 * 50 + 5, 40 + 5), QPoint(100 + 5 * 50 + 5, 10)}) {
        m_state = {0, INT_MAX - 2, -1, -1};
        EXPECT_TRUE(m_nav.HandleClick(point, client, m_metrics));
        EXPECT_EQ(m_state.cursor.row, -1) << point.y();
        EXPECT_EQ(m_state.firstColumn, INT_MAX - 2) << point.y();
    }
    m_state = {0, 0, -1, -1};
    EXPECT_TRUE(m_nav.HandleClick({100 + 2 * 50 + 5, 40 + 5}, client, m_metrics));
    EXPECT_EQ(m_state.cursor.column, 2);
}

TEST_F(ViewNavigatorTest, ClicksOnAnEmptyDocumentDoNothing) {
    EXPECT_FALSE(m_nav.HandleClick({150, 60}, {500, 500}, m_metrics));
    EXPECT_EQ(m_state.cursor.row, -1);
}

TEST_F(ViewNavigatorTest, FollowNewestWord) {
    m_nav.FollowNewestWord({5, 5});
    EXPECT_EQ(m_state.cursor.row, -1);
    Load(20 * 16 + 3);
    m_nav.FollowNewestWord({5, 5});
    EXPECT_EQ(m_state.cursor.row, 20);
    EXPECT_EQ(m_state.cursor.column, 2);
    EXPECT_EQ(m_state.topRow, 16);
    EXPECT_EQ(m_state.firstColumn, 0);
}

} // namespace
