// The statistics window as the View menu opens it on the program's window: counted in the background,
// counted again when the capture changes, and a click on its plot of bytes per second puts the grid's
// cursor at that time.
#include "AppFixture.h"
#include "WaitUntil.h"
#include "app/commands/CCommandTable.h"
#include "capture/CVantrelDoc.h"
#include "command/CommandIds.h"
#include "navigation/GoToWord.h"
#include "view/CVantrelView.h"
#include "view/charts/CRatePlot.h"
#include "view/overview/CStatisticsDialog.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>

namespace {

class StatisticsWindowTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        // Bytes in seconds 0, 2 and 5 of the capture (the pauses are longer than the characters).
        for (const CaptureWord w :
             {CW_DATA | CW_TXD | 'a', CW_IDLE | 2500U, CW_DATA | 'b', CW_DATA | CW_TXD | 'c', CW_IDLE | 3000U,
              CW_DATA | 'd', CW_DATA | CW_TXD | 'e'}) {
            ASSERT_TRUE(Doc().AppendWord(w));
        }
        Doc().SetModifiedFlag(false);
    }
    [[nodiscard]] CVantrelDoc& Doc() const { return m_app->Document(); }
    [[nodiscard]] CVantrelView& View() const { return m_app->View(); }

    CStatisticsDialog* Open() const {
        m_app->Commands().Action(ID_VIEW_STATISTICS)->trigger();
        auto* dialog = View().findChild<CStatisticsDialog*>();
        if (dialog != nullptr && !Counted(*dialog)) {
            return nullptr;
        }
        return dialog;
    }
    [[nodiscard]] static bool Counted(CStatisticsDialog& dialog) {
        return WaitUntil([&dialog] { return !dialog.Counting(); }, kWaitBound,
                         [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
    }
    static void ClickAt(CRatePlot& plot, double seconds) {
        const QRectF area = plot.PlotArea();
        const QPointF at(PixelOfTime(seconds, area.left(), area.width(), plot.Window()), area.center().y());
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, plot.mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(&plot, &event);
        }
    }
};

TEST_F(StatisticsWindowTest, AClickOnThePlotPutsTheCursorOnTheFirstWordOfThatSecond) {
    CStatisticsDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Statistics().counts.words, 7U);
    CRatePlot* plot = dialog->RatePlot();
    ASSERT_GT(plot->PlotArea().width(), 100.0);
    EXPECT_EQ(plot->Window().from, 0.0);
    EXPECT_EQ(plot->Window().to, 6.0);
    struct Case {
        double seconds;
        std::uint64_t raw;
    };
    // In second 2 its first byte 'b'; in the quiet seconds 3 and 4 the next traffic, 'd' in second 5.
    for (const Case c : {Case{2.5, 2}, Case{4.2, 5}, Case{0.4, 0}, Case{5.5, 5}}) {
        ClickAt(*plot, c.seconds);
        EXPECT_EQ(View().Cursor(), *CursorOfRawWord(Doc(), c.raw)) << c.seconds;
    }
}

TEST_F(StatisticsWindowTest, TheFiguresFollowTheMarksAndANewCapture) {
    CStatisticsDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Statistics().counts.marks, 0U);
    ASSERT_TRUE(Doc().MarkWord(3));
    ASSERT_TRUE(Counted(*dialog));
    EXPECT_EQ(dialog->Statistics().counts.marks, 1U);

    WordStore other;
    other.push_back(CW_DATA | 'x');
    Doc().ReplaceWords(std::move(other));
    ASSERT_TRUE(Counted(*dialog));
    EXPECT_EQ(dialog->Statistics().counts.words, 1U);
    dialog->close();
}

} // namespace
