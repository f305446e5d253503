/*
 * Drives a shown view with synthetic key and mouse events and checks the cursor, the selection and
 * the rendered pixels that result. The fixture loads 40 words in rows of 8, so a cell's word index
 * is row * 8 + column, and the expected ranges are inclusive pairs of such indices with the lower
 * one first. Keys go to the view itself and mouse events to its viewport, both delivered
 * synchronously, so each expectation sees the state its preceding event left. The shading test
 * compares images rendered from the same view in different states.
 */
#include "ViewTestSupport.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Selection by keys and the mouse, and the shades it and a found sequence leave in the grid.
class ViewSelectionTest : public ::testing::Test {
protected:
    // Cols is set before Apply() and the words are loaded last; at 8 columns the 40 words fill
    // rows 0 to 4 exactly, which every expected index relies on.
    void SetUp() override {
        m_h.m_setting.Cols = 8;
        m_h.m_options.Apply();
        m_h.SetViewportSize(900, 600);
        m_h.Load(DataWords(40));
    }

    CVantrelView& View() { return m_h.m_view; }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&View(), &press);
    }
    // `at` is in viewport coordinates. As Qt reports a real drag, a move carries no causing button
    // but has the left one held, and a release names the left button with none held any more.
    void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), View().viewport()->mapToGlobal(QPointF(at)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
        QApplication::sendEvent(View().viewport(), &event);
    }
    // Skips the row header and the lane strip above the rows. The point is centred across the cell
    // but only a quarter of the way down the row.
    QPoint CellCentre(int row, int column) {
        const ViewMetrics& m = View().Metrics();
        return {m.rowHeaderWidth + column * m.cellWidth + m.cellWidth / 2,
                m.laneHeight + row * m.rowHeight + m.rowHeight / 4};
    }

    ViewHarness m_h;
};

TEST_F(ViewSelectionTest, ShiftWithTheCursorKeysSelectsAndAPlainKeyDropsIt) {
    View().MoveCursor({0, 1}, false);
    EXPECT_EQ(View().Selection(), std::nullopt);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(View().Selection(), (RawRange{1, 3}));
    // The cursor goes from word 3 to the same column one row down, 8 + 3 = 11, while the selection
    // still starts at word 1.
    Key(Qt::Key_Down, Qt::ShiftModifier); // across rows: every word between
    EXPECT_EQ(View().Selection(), (RawRange{1, 11}));
    Key(Qt::Key_Up, Qt::ShiftModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(View().Selection(), std::nullopt) << "back on the word it began with";
    // Passing to the left of the starting word turns the range round: word 1 becomes its upper end
    // and stays included.
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(View().Selection(), (RawRange{0, 1}));
    Key(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(View().Selection(), (RawRange{1, 39}));
    Key(Qt::Key_PageUp); // paging moves no cursor and keeps the selection
    EXPECT_EQ(View().Selection(), (RawRange{1, 39}));
    // Ctrl+End left the cursor on word 39, cell {4, 7}, so a plain Left steps to {4, 6} rather
    // than jumping to the selection's start.
    Key(Qt::Key_Left);
    EXPECT_EQ(View().Selection(), std::nullopt);
    EXPECT_EQ(View().Cursor(), (Cell{4, 6})) << "the cursor moves as without Shift";
}

TEST_F(ViewSelectionTest, ADragSelectsAndShiftClickExtends) {
    Mouse(QEvent::MouseButtonPress, CellCentre(0, 2));
    EXPECT_EQ(View().Selection(), std::nullopt) << "a click alone selects nothing";
    Mouse(QEvent::MouseMove, CellCentre(1, 1));
    EXPECT_EQ(View().Cursor(), (Cell{1, 1}));
    // Cell {1, 1} is word 8 + 1 = 9, and the range runs from the pressed word 2.
    EXPECT_EQ(View().Selection(), (RawRange{2, 9}));
    Mouse(QEvent::MouseButtonRelease, CellCentre(1, 1));
    Mouse(QEvent::MouseButtonPress, CellCentre(2, 0), Qt::ShiftModifier);
    // The release keeps word 2 as the fixed end, so Shift+click on {2, 0}, word 16, extends from
    // there and not from word 9.
    EXPECT_EQ(View().Selection(), (RawRange{2, 16}));
    Mouse(QEvent::MouseButtonPress, CellCentre(3, 3));
    EXPECT_EQ(View().Selection(), std::nullopt);
}

// The frames list, the overview strip and ジャンプ put the cursor from outside the grid: a move without
// Shift, so neither the word last clicked nor an earlier drag may turn it into a selection.
TEST_F(ViewSelectionTest, ACursorPutFromOutsideTheGridDropsTheSelection) {
    Mouse(QEvent::MouseButtonPress, CellCentre(0, 2));
    Mouse(QEvent::MouseButtonRelease, CellCentre(0, 2));
    View().MoveCursor({2, 3}, true);
    EXPECT_EQ(View().Cursor(), (Cell{2, 3}));
    EXPECT_EQ(View().Selection(), std::nullopt) << "after a click";
    Mouse(QEvent::MouseButtonPress, CellCentre(0, 1));
    Mouse(QEvent::MouseMove, CellCentre(1, 1));
    Mouse(QEvent::MouseButtonRelease, CellCentre(1, 1));
    // An ASSERT, because without a selection here the check after the next move would prove
    // nothing.
    ASSERT_EQ(View().Selection(), (RawRange{1, 9}));
    View().MoveCursor({3, 0}, false);
    EXPECT_EQ(View().Selection(), std::nullopt) << "after a drag";
    // The fixed end is now word 3 * 8 + 0 = 24, not word 1 where the drag began.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(View().Selection(), (RawRange{24, 25})) << "Shift selects from where the cursor was put";
}

TEST_F(ViewSelectionTest, SelectedWordsAndAFoundSequenceAreShaded) {
    // Taken before any cursor move, as the baseline for every later comparison.
    const QImage plain = m_h.Render();
    View().MoveCursor({0, 1}, false);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    const QImage selected = m_h.Render();
    const ViewMetrics& m = View().Metrics();
    // A point just inside the top left corner of a cell in row 0. Comparing the same point across
    // images leaves the cell's state as the difference.
    const auto at = [&m](int column) {
        return QPoint(m.rowHeaderWidth + column * m.cellWidth + 3, m.laneHeight + 3);
    };
    EXPECT_NE(selected.pixel(at(1)), plain.pixel(at(1)));
    EXPECT_NE(selected.pixel(at(2)), plain.pixel(at(2)));
    // The selection covers words 1 and 2, so the shade must stop before column 3.
    EXPECT_EQ(selected.pixel(at(3)), plain.pixel(at(3)));

    // Drops the selection and puts the cursor on column 3, clear of the cells 4 to 6 sampled next.
    Key(Qt::Key_Right);
    // Words 4..6, of which the TXD ones (4 and 6) are the hit's.
    View().SetHighlight(WordHighlight{4, 6, true});
    const QImage hit = m_h.Render();
    EXPECT_NE(hit.pixel(at(4)), plain.pixel(at(4)));
    EXPECT_EQ(hit.pixel(at(5)), plain.pixel(at(5)));
    EXPECT_NE(hit.pixel(at(6)), plain.pixel(at(6)));
    EXPECT_NE(hit.pixel(at(4)), selected.pixel(at(1))) << "a hit looks other than a selection";

    // Selects words 3 and 4 so that a selection and a highlight both exist when the reload has to
    // clear them.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    m_h.Load(DataWords(40)); // other words altogether
    EXPECT_EQ(View().Highlight(), std::nullopt);
    EXPECT_EQ(View().Selection(), std::nullopt);
    View().MoveCursor({-1, -1}, false);
    // The whole image can match only because the reloaded words have the same values and the
    // cursor has been taken off the grid first.
    EXPECT_EQ(m_h.Render(), plain);
}

} // namespace
