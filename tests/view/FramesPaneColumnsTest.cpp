// The frames list's columns read whole on a long capture: times of a week, pauses of an hour.
#include "ViewTestSupport.h"
#include "view/CFramesModel.h"
#include "view/CFramesPane.h"

#include <QApplication>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

TEST(FramesPaneColumnsTest, TimesOfAWeekAndPausesOfAnHourFitTheirColumns) {
    ViewHarness h;
    h.Load({DataWord(0x41, true)});
    CFramesPane pane(&h.m_view);
    pane.resize(1280, 300);
    pane.show();
    QApplication::processEvents();
    QTableView* list = pane.List();
    const QFontMetrics metrics = list->fontMetrics();
    EXPECT_GE(list->columnWidth(CFramesModel::kTime),
              metrics.horizontalAdvance(QStringLiteral("604800.000000")) + 6);
    EXPECT_GE(list->columnWidth(CFramesModel::kDelta),
              metrics.horizontalAdvance(QStringLiteral("3600000.000")) + 6);
    const int last = CFramesModel::kColumns - 1;
    EXPECT_LE(list->columnViewportPosition(last) + list->columnWidth(last), list->viewport()->width());
}

} // namespace
