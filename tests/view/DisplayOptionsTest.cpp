// The display options announce each change once, after it is made; the view follows them.
#include "ViewTestSupport.h"
#include "capture/ControlLines.h"
#include "capture/ICaptureObserver.h"
#include "view/CDisplayOptions.h"

#include <QKeyEvent>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The order in which the capture's observers and the options' listeners hear of a change.
struct OrderLog : ICaptureObserver {
    // The observer callback and the lambda connected to the changed signal both append here, so
    // one vector shows their order across the two ways of being told.
    std::vector<std::string> heard;
    void OnLayoutRebuilt() override { heard.emplace_back("rebuilt"); }
};

TEST(DisplayOptions, EveryCommandChangesItsSettingAndAnnouncesItOnce) {
    CViewSetting setting;
    CVantrelDoc doc(RowLayoutOptions::Of(setting));
    CDisplayOptions options(setting, doc);
    struct Case {
        const char* name;
        std::function<void()> command;
        std::function<bool()> changed;
    };
    // The commands run in this order on one setting, and the expected values rest on its defaults:
    // line status and latest data go from 0 to 1, idle time from 1 to 0.
    std::vector<Case> cases = {
        {"hex", [&] { options.SetViewText(DisplayCode::Hexadecimal); },
         [&] { return setting.ViewText == ViewTextOf(DisplayCode::Hexadecimal); }},
        {"line status", [&] { options.ToggleLineStatus(); }, [&] { return setting.LineStatus == 1; }},
        {"latest data", [&] { options.ToggleNewScroll(); }, [&] { return setting.NewScroll == 1; }},
        {"idle time", [&] { options.ToggleIdleTime(); }, [&] { return setting.IdleTime == 0; }},
    };
    for (const ControlLineInfo& info : kControlLines) {
        // These lambdas run after the loop has ended, so each copies the line or the pointer to
        // member instead of holding info.
        cases.push_back({info.label, [&options, line = info.line] { options.ToggleLine(line); },
                         [&setting, field = info.field] { return setting.*field == 1; }});
    }
    for (const Case& c : cases) {
        int told = 0;
        bool changedWhenTold = false;
        const auto connection = QObject::connect(&options, &CDisplayOptions::changed, [&] {
            ++told;
            changedWhenTold = c.changed();
        });
        c.command();
        EXPECT_EQ(told, 1) << c.name;
        EXPECT_TRUE(changedWhenTold) << c.name;
        // The lambda refers to this pass's locals, so it must be gone before the next pass's
        // command emits. The checks above are EXPECT, so a failing case still gets here.
        QObject::disconnect(connection);
    }
}

TEST(DisplayOptions, IdleTimeAndTheDialogLayTheRowsOutBeforeTheyAnnounce) {
    CViewSetting setting;
    setting.Cols = 4;
    CVantrelDoc doc(RowLayoutOptions::Of(setting));
    doc.AppendWords(std::vector<CaptureWord>{CW_DATA, CW_IDLE | 5, CW_DATA});
    doc.SetModifiedFlag(false);
    CDisplayOptions options(setting, doc);
    OrderLog log;
    // Added after the words, so whatever loading them reports stays out of the log.
    doc.AddObserver(&log);
    QObject::connect(&options, &CDisplayOptions::changed, [&] { log.heard.emplace_back("changed"); });

    // Idle time is on by default, so this turns it off, and of the three words only the two data
    // words are still placed.
    options.ToggleIdleTime();
    EXPECT_EQ(doc.PlacedCount(), 2u);
    setting.Cols = 1;
    options.Apply();
    EXPECT_EQ(doc.RowCount(), 2);
    options.ToggleLineStatus(); // the rows stay
    EXPECT_EQ(log.heard, (std::vector<std::string>{"rebuilt", "changed", "rebuilt", "changed", "changed"}));
    EXPECT_FALSE(doc.IsModified());
    // log is destroyed before doc, which must not be left with a pointer to it.
    doc.RemoveObserver(&log);
}

class ViewSignalsTest : public ::testing::Test {
protected:
    void SetUp() override { m_h.SetViewportSize(800, 600); }
    CVantrelView& View() { return m_h.m_view; }
    ViewHarness m_h;
};

TEST_F(ViewSignalsTest, TheCursorIsAnnouncedWhereverItMoves) {
    // 640 words at 16 to a row fill rows 0 to 39, so the three words appended later are cells 0 to
    // 2 of row 40.
    m_h.Load(DataWords(16 * 40));
    m_h.FitWholeRowsAndCells(5, 8);
    std::vector<Cell> told;
    QObject::connect(&View(), &CVantrelView::cursorChanged, [&told](Cell cell) { told.push_back(cell); });

    View().MoveCursor({3, 2}, false);
    View().MoveCursor({3, 2}, true); // the same place: nothing new to tell
    EXPECT_EQ(View().TopRow(), 0);
    View().MoveCursor({30, 15}, true);
    EXPECT_GT(View().TopRow(), 0) << "revealed";
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&View(), &down);
    // New words followed with the latest-data option on.
    View().Options().ToggleNewScroll();
    m_h.m_doc.AppendWords(DataWords(3));
    // Rows that no longer hold it.
    m_h.m_doc.OnNewDocument();
    EXPECT_EQ(told, (std::vector<Cell>{{3, 2}, {30, 15}, {31, 15}, {40, 2}, {-1, -1}}));
}

TEST_F(ViewSignalsTest, TheViewMeasuresAndRepaintsWhenTheOptionsChange) {
    m_h.m_setting.Cts = 1;
    static_cast<void>(m_h.Render());
    // With CTS on a row holds two lanes, and the line status adds a third: a height of 40 would
    // become 60.
    const int twoLanes = View().Metrics().rowHeight;
    View().Options().ToggleLineStatus();
    // Measured at once, not only at the next paint.
    EXPECT_EQ(View().Metrics().rowHeight, 3 * twoLanes / 2);
}

} // namespace
