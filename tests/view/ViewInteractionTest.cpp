#include "ViewTestSupport.h"
#include "WaitUntil.h"
#include "link/CCaptureReceiver.h"
#include "link/CaptureEvents.h"
#include "view/ScrollBarScale.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstddef>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// The real widget driven by synthetic events.
class ViewInteractionTest : public ::testing::Test {
protected:
    void SetUp() override { m_h.SetViewportSize(800, 600); }

    CVantrelView& View() { return m_h.m_view; }

    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&View(), &press);
    }
    // A wheel turned over the rows, or over the vertical scroll bar.
    void Wheel(int deltaY, bool overTheBar = false) {
        QWidget* target = overTheBar ? static_cast<QWidget*>(View().verticalScrollBar()) : View().viewport();
        const QPointF at = overTheBar ? QPointF(2, 40) : QPointF(100, 100);
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, deltaY), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), View().viewport()->mapToGlobal(QPointF(at)),
                          button, button, Qt::NoModifier);
        QApplication::sendEvent(View().viewport(), &press);
    }
    QPoint CellCentre(int visibleRow, int visibleColumn) {
        const ViewMetrics& m = View().Metrics();
        return {m.rowHeaderWidth + visibleColumn * m.cellWidth + m.cellWidth / 2,
                m.laneHeight + visibleRow * m.rowHeight + m.rowHeight / 2};
    }

    ViewHarness m_h;
    // Where the reader's events go in the program: it appends to the document the view observes.
    CCaptureReceiver m_receiver{m_h.m_doc};
};

TEST_F(ViewInteractionTest, PagingAHundredRows) {
    m_h.Load(DataWords(100 * 16));
    m_h.FitWholeRowsAndCells(10, 8);
    View().MoveCursor({3, 2}, false);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(View().TopRow(), 10);
    EXPECT_EQ(View().VisibleRows(), 10);
    EXPECT_EQ(View().VisibleColumns(), 8);
    View().verticalScrollBar()->setSliderPosition(95);
    EXPECT_EQ(View().TopRow(), 95);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(View().TopRow(), 99);
    EXPECT_EQ(View().verticalScrollBar()->value(), 99);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(View().TopRow(), 89);
    EXPECT_EQ(View().Cursor().row, 3);
    EXPECT_EQ(View().Cursor().column, 2);
}

TEST_F(ViewInteractionTest, PageRequestsAndWheelMoveOneRow) {
    m_h.Load(DataWords(100 * 16));
    QScrollBar* bar = View().verticalScrollBar();
    EXPECT_EQ(bar->pageStep(), 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(View().TopRow(), 1);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(View().TopRow(), 2);
    const struct {
        int delta;
        std::int64_t topRow;
    } wheel[] = {{-120, 3}, {-15, 4}, {-960, 5}, {240, 4}, {0, 4}};
    for (const auto& w : wheel) {
        Wheel(w.delta);
        EXPECT_EQ(View().TopRow(), w.topRow) << w.delta;
        EXPECT_EQ(bar->value(), w.topRow);
    }
    // Over the scroll bar the wheel moves as over the rows.
    bar->setSliderPosition(2);
    for (const auto& w : wheel) {
        Wheel(w.delta, true);
        EXPECT_EQ(View().TopRow(), w.topRow) << w.delta;
        EXPECT_EQ(bar->value(), w.topRow);
    }
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(View().TopRow(), 3);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(View().TopRow(), 99);
    EXPECT_EQ(bar->value(), 99);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(View().TopRow(), 0);
    View().horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(View().FirstColumn(), 1);
    EXPECT_EQ(View().horizontalScrollBar()->maximum(), 15);
    EXPECT_EQ(View().Cursor().row, -1);
}

TEST_F(ViewInteractionTest, ThumbReachesRowsPast65535) {
    m_h.Load(DataWords(70000 * 16));
    QScrollBar* bar = View().verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 69999);
    bar->setSliderDown(true);
    bar->setSliderPosition(68000);
    EXPECT_EQ(View().TopRow(), 68000);
    bar->setSliderPosition(69000);
    bar->setSliderDown(false);
    EXPECT_EQ(View().TopRow(), 69000);
    EXPECT_EQ(bar->value(), 69000);
    // The context menu's scroll here sets the value alone; the view follows.
    bar->setValue(1234);
    EXPECT_EQ(View().TopRow(), 1234);
    View().horizontalScrollBar()->setValue(7);
    EXPECT_EQ(View().FirstColumn(), 7);
}

// A capture of more rows than the bar can hold, seen on a small one: the bar's largest value lowered to 100
// scales its 10000 rows as a bar of INT_MAX values scales a capture of more than 2^31 rows.
TEST_F(ViewInteractionTest, AScaledBarStepsByRowsAndItsThumbReachesEveryRow) {
    m_h.Load(DataWords(10000 * 16));
    m_h.FitWholeRowsAndCells(10, 8);
    View().SetVerticalBarLimit(100);
    QScrollBar* bar = View().verticalScrollBar();
    const ScrollBarScale scale(9999, 100);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);

    // Arrows, pages, wheel and keys move by rows, though a value of the bar is a hundred rows.
    const std::function<void()> steps[] = {
        [bar] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
        [bar] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); },
        [this] { Wheel(-120); },
        [this] { Wheel(-120, true); },
        [this] { Key(Qt::Key_PageDown); },
        [bar] { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); },
        [this] { Wheel(120, true); },
    };
    const std::int64_t rowsAfter[] = {1, 2, 3, 4, 14, 13, 12};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i]();
        EXPECT_EQ(View().TopRow(), rowsAfter[i]) << i;
        EXPECT_EQ(bar->value(), 0) << i;
    }
    // The thumb pressed and let go where it stands leaves the view where the steps took it.
    bar->setSliderDown(true);
    bar->setSliderDown(false);
    EXPECT_EQ(View().TopRow(), 12);

    bar->setSliderDown(true);
    for (int value = 1; value <= 100; ++value) {
        bar->setSliderPosition(value);
        ASSERT_EQ(View().TopRow(), scale.PositionOf(value)) << value;
    }
    bar->setSliderDown(false);
    EXPECT_EQ(View().TopRow(), 9999);
    EXPECT_EQ(bar->value(), 100);
    bar->setSliderPosition(50); // a click on the groove that jumps there
    EXPECT_EQ(View().TopRow(), scale.PositionOf(50));
    EXPECT_EQ(bar->value(), 50);
    bar->setValue(70); // the bar's context menu: scroll here
    EXPECT_EQ(View().TopRow(), scale.PositionOf(70));
    bar->setValue(50);

    QKeyEvent captureStart(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
    QApplication::sendEvent(&View(), &captureStart);
    EXPECT_EQ(View().TopRow(), 0);
    EXPECT_EQ(bar->value(), 0);
    QKeyEvent captureEnd(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&View(), &captureEnd);
    EXPECT_EQ(View().Cursor().row, 9999);
    EXPECT_EQ(View().TopRow(), 9990);
    EXPECT_EQ(bar->value(), scale.ValueOf(9990));
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(View().TopRow(), 9999);
    EXPECT_EQ(bar->value(), 100);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(View().TopRow(), 0);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(ViewInteractionTest, FirstKeyCreatesTheCursorAndRowEndsHold) {
    m_h.Load(DataWords(5 * 16 + 4)); // 6 rows, the last of 4 words
    for (const int key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up}) {
        View().MoveCursor({-1, -1}, false);
        Key(key);
        EXPECT_EQ(View().Cursor().row, 0) << key;
        EXPECT_EQ(View().Cursor().column, 0) << key;
    }
    View().horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    View().MoveCursor({4, 15}, false);
    Key(Qt::Key_Right);
    EXPECT_EQ(View().Cursor().column, 15);
    Key(Qt::Key_Down);
    EXPECT_EQ(View().Cursor().row, 5);
    EXPECT_EQ(View().Cursor().column, 3);
    EXPECT_LE(View().FirstColumn(), 3);
    EXPECT_EQ(View().horizontalScrollBar()->value(), View().FirstColumn());
}

TEST_F(ViewInteractionTest, OtherKeysOnlyRefreshThePageSize) {
    m_h.Load(DataWords(100 * 16));
    m_h.FitWholeRowsAndCells(4, 3);
    // Home and End move the cursor since the go-to keys came; Insert is still a key of no meaning.
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QApplication::sendEvent(&View(), &insert);
    EXPECT_FALSE(insert.isAccepted());
    EXPECT_EQ(View().Cursor().row, -1);
    EXPECT_EQ(View().VisibleRows(), 4);
    EXPECT_EQ(View().VisibleColumns(), 3);
}

TEST_F(ViewInteractionTest, HomeAndEndGoToTheEndsOfTheRowAndOfTheCapture) {
    m_h.Load(DataWords(99 * 16 + 4)); // 100 rows, the last of 4 words
    m_h.FitWholeRowsAndCells(4, 3);
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::int64_t row;
        int column;
    } steps[] = {
        {Qt::Key_End, Qt::NoModifier, 0, 15}, // no cursor: the top row
        {Qt::Key_Home, Qt::NoModifier, 0, 0},  {Qt::Key_End, Qt::ControlModifier, 99, 3},
        {Qt::Key_Home, Qt::NoModifier, 99, 0}, {Qt::Key_Home, Qt::ControlModifier, 0, 0},
    };
    for (const auto& step : steps) {
        QKeyEvent event(QEvent::KeyPress, step.key, step.modifiers);
        QApplication::sendEvent(&View(), &event);
        EXPECT_TRUE(event.isAccepted());
        EXPECT_EQ(View().Cursor().row, step.row) << step.key;
        EXPECT_EQ(View().Cursor().column, step.column) << step.key;
        // The cursor is in view, and the scroll bars say so.
        EXPECT_GE(View().Cursor().row, View().TopRow());
        EXPECT_LT(View().Cursor().row, View().TopRow() + 4);
        EXPECT_GE(View().Cursor().column, View().FirstColumn());
        EXPECT_LT(View().Cursor().column, View().FirstColumn() + 3);
        EXPECT_EQ(View().verticalScrollBar()->value(), View().TopRow());
        EXPECT_EQ(View().horizontalScrollBar()->value(), View().FirstColumn());
    }
}

TEST_F(ViewInteractionTest, ArrowsInAWindowLowerThanARow) {
    m_h.Load(DataWords(20 * 16));
    m_h.SetViewportSize(600, View().Metrics().laneHeight + View().Metrics().rowHeight - 1);
    for (int step = 0; step < 3; ++step) {
        Key(Qt::Key_Down);
        EXPECT_EQ(View().TopRow(), View().Cursor().row);
    }
    Key(Qt::Key_Up);
    EXPECT_EQ(View().TopRow(), 1);
    EXPECT_EQ(View().Cursor().row, 1);
}

TEST_F(ViewInteractionTest, ClicksPutTheCursor) {
    m_h.Load(DataWords(3 * 16 + 3)); // 4 rows, the last of 3 words
    Click(CellCentre(1, 2));
    EXPECT_EQ(View().Cursor().row, 1);
    EXPECT_EQ(View().Cursor().column, 2);
    Click(CellCentre(3, 5)); // right of the short last row
    Click(CellCentre(5, 0)); // below the last row
    Click(CellCentre(0, 1), Qt::RightButton);
    EXPECT_EQ(View().Cursor().row, 1);
    EXPECT_EQ(View().Cursor().column, 2);
    Click({5, CellCentre(2, 0).y()}); // row header: that row's first word
    EXPECT_EQ(View().Cursor().row, 2);
    EXPECT_EQ(View().Cursor().column, 0);
    Click({CellCentre(0, 4).x(), 3}); // column header: that column of the cursor row
    EXPECT_EQ(View().Cursor().row, 2);
    EXPECT_EQ(View().Cursor().column, 4);
}

TEST_F(ViewInteractionTest, EmptyDocumentIgnoresInput) {
    Key(Qt::Key_Down);
    Click(CellCentre(0, 0));
    Wheel(-120);
    View().verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(View().Cursor().row, -1);
    EXPECT_EQ(View().TopRow(), 0);
    EXPECT_EQ(View().verticalScrollBar()->maximum(), 0);
}

TEST_F(ViewInteractionTest, ReLayoutAfterColsChange) {
    m_h.Load(DataWords(100 * 16));
    View().verticalScrollBar()->setSliderPosition(50);
    View().MoveCursor({60, 5}, false);
    m_h.m_setting.Cols = 256; // 7 rows
    View().Options().Apply();
    EXPECT_EQ(m_h.m_doc.RowCount(), 7);
    EXPECT_EQ(View().TopRow(), 0);
    EXPECT_EQ(View().Cursor().row, 0);
    EXPECT_EQ(View().Cursor().column, 5);
    EXPECT_EQ(View().verticalScrollBar()->maximum(), 6);
    EXPECT_EQ(View().horizontalScrollBar()->maximum(), 255);
    EXPECT_FALSE(m_h.m_doc.IsModified());
}

TEST_F(ViewInteractionTest, IdleTimeToggleRebuildsRowsWithoutModifying) {
    std::vector<CaptureWord> words;
    for (int i = 0; i < 64; ++i) {
        words.push_back(DataWord('A', true));
        words.push_back(IdleWord(5));
    }
    m_h.Load(words); // 8 rows with idle words, 4 without
    View().verticalScrollBar()->setSliderPosition(6);
    View().MoveCursor({2, 7}, false);
    View().Options().ToggleIdleTime();
    EXPECT_EQ(m_h.m_setting.IdleTime, 0);
    EXPECT_EQ(m_h.m_doc.RowCount(), 4);
    EXPECT_EQ(View().TopRow(), 0);
    EXPECT_EQ(View().Cursor().row, 2);
    EXPECT_EQ(View().Cursor().column, 7);
    EXPECT_FALSE(m_h.m_doc.IsModified());
    View().Options().ToggleIdleTime();
    EXPECT_EQ(m_h.m_setting.IdleTime, 1);
    EXPECT_EQ(m_h.m_doc.RowCount(), 8);
    EXPECT_EQ(m_h.m_doc.WordAt(0, 1), IdleWord(5));
    EXPECT_FALSE(m_h.m_doc.IsModified());
    m_h.m_setting.IdleTime = 7;
    View().Options().ToggleIdleTime();
    EXPECT_EQ(m_h.m_setting.IdleTime, 0);
}

TEST_F(ViewInteractionTest, DisplayCommandsToggleTheirSetting) {
    CViewSetting& s = m_h.m_setting;
    const struct {
        std::int32_t CViewSetting::*field;
        std::function<void(CVantrelView&)> command;
    } cases[] = {
        {&CViewSetting::LineStatus, [](CVantrelView& v) { v.Options().ToggleLineStatus(); }},
        {&CViewSetting::NewScroll, [](CVantrelView& v) { v.Options().ToggleNewScroll(); }},
        {&CViewSetting::Cts, [](CVantrelView& v) { v.Options().ToggleLine(ControlLine::Cts); }},
        {&CViewSetting::Dtr, [](CVantrelView& v) { v.Options().ToggleLine(ControlLine::Dtr); }},
        {&CViewSetting::Rtx, [](CVantrelView& v) { v.Options().ToggleLine(ControlLine::Rtx); }},
        {&CViewSetting::Dsr, [](CVantrelView& v) { v.Options().ToggleLine(ControlLine::Dsr); }},
        {&CViewSetting::Cdc, [](CVantrelView& v) { v.Options().ToggleLine(ControlLine::Cdc); }},
    };
    for (const auto& c : cases) {
        const CViewSetting before = s;
        for (const auto& [from, to] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 0}, std::pair{-1, 0}}) {
            s.*c.field = from;
            c.command(View());
            EXPECT_EQ(s.*c.field, to);
        }
        s.*c.field = before.*c.field;
        EXPECT_EQ(s.Cols, before.Cols);
        EXPECT_EQ(s.ViewText, before.ViewText);
    }
}

TEST_F(ViewInteractionTest, LineStatusChangesTheRowHeightAtTheNextPaint) {
    m_h.m_setting.Cts = 1;
    m_h.m_setting.Dsr = 1;
    static_cast<void>(m_h.Render());
    const int twoLanes = View().Metrics().rowHeight;
    View().Options().ToggleLineStatus();
    static_cast<void>(m_h.Render());
    EXPECT_EQ(View().Metrics().rowHeight, 2 * twoLanes);
}

TEST_F(ViewInteractionTest, CaptureEventsAppendFollowAndEnd) {
    m_h.FitWholeRowsAndCells(3, 20);
    QCoreApplication::postEvent(&m_receiver, new CaptureDataEvent(1, DataWords(16 * 10)));
    QCoreApplication::postEvent(&m_receiver, new CapturePaintEvent(1));
    QApplication::processEvents();
    EXPECT_EQ(m_h.m_doc.RawCount(), 160u);
    EXPECT_EQ(View().verticalScrollBar()->maximum(), 9);
    EXPECT_EQ(View().Cursor().row, -1); // the latest-data option is off
    EXPECT_TRUE(m_h.m_doc.IsModified());

    View().Options().ToggleNewScroll();
    View().MoveCursor({1, 1}, false);
    QCoreApplication::postEvent(&m_receiver, new CaptureDataEvent(1, DataWords(5)));
    QApplication::processEvents();
    EXPECT_EQ(View().Cursor().row, 10);
    EXPECT_EQ(View().Cursor().column, 4);
    EXPECT_EQ(View().TopRow(), 8);
    // The scroll bar shows it with the next live refresh.
    EXPECT_TRUE(WaitUntil([&] { return View().verticalScrollBar()->value() == 8; }, kWaitBound,
                          [] { QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10); }));

    std::vector<std::pair<unsigned, CaptureEnd>> ends;
    QObject::connect(&m_receiver, &CCaptureReceiver::captureEnded,
                     [&ends](unsigned session, CaptureEnd reason) { ends.emplace_back(session, reason); });
    QCoreApplication::postEvent(&m_receiver, new CaptureEndedEvent(1, CaptureEnd::DeviceLost));
    QApplication::processEvents();
    EXPECT_THAT(ends, ::testing::ElementsAre(std::pair{1U, CaptureEnd::DeviceLost}));
}

// A flood of batches refreshes the scroll bars (and the window with them) a few times a second, not once
// per batch; the last batch is always shown.
TEST_F(ViewInteractionTest, ABurstOfBatchesCostsFewRefreshes) {
    m_h.FitWholeRowsAndCells(3, 20);
    View().Options().ToggleNewScroll();
    int refreshes = 0;
    QObject::connect(View().verticalScrollBar(), &QScrollBar::rangeChanged, [&refreshes] { ++refreshes; });
    QElapsedTimer clock;
    clock.start();
    constexpr int kBatches = 200;
    for (int i = 0; i < kBatches; ++i) {
        QCoreApplication::postEvent(&m_receiver, new CaptureDataEvent(1, DataWords(16)));
    }
    const auto shown = [&] {
        return View().verticalScrollBar()->maximum() == kBatches - 1 &&
               View().verticalScrollBar()->value() == View().TopRow();
    };
    ASSERT_TRUE(
        WaitUntil(shown, kWaitBound, [] { QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10); }));
    EXPECT_EQ(View().TopRow(), kBatches - 3);
    EXPECT_LE(refreshes, 2 + clock.elapsed() / 40) << clock.elapsed() << " ms";
}

TEST_F(ViewInteractionTest, NewDocumentRemovesTheCursor) {
    m_h.Load(DataWords(40));
    View().MoveCursor({1, 3}, false);
    m_h.m_doc.OnNewDocument();
    EXPECT_EQ(View().Cursor().row, -1);
    EXPECT_EQ(View().Cursor().column, -1);
    m_h.m_doc.AppendWords(DataWords(20));
    Key(Qt::Key_Right);
    EXPECT_EQ(View().Cursor().row, 0);
    EXPECT_EQ(View().Cursor().column, 0);
}

} // namespace
