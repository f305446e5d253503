// The plot of bytes per second as the user drives it: the wheel zooms around the pointer, a drag shows
// the span dragged over, a double click all of it, a click tells the word of that second.
#include "view/charts/CRatePlot.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

void Mouse(QWidget& w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, w.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

TEST(RatePlotTest, WheelDragDoubleClickAndClick) {
    auto stats = std::make_shared<CaptureStatistics>();
    for (std::uint64_t s = 0; s < 1000; s += 2) {
        stats->perSecond.push_back({s, {s % 7, s % 5}, s * 3});
    }
    stats->endMicroseconds = 1000 * 1000000ULL;
    CRatePlot plot;
    plot.resize(600, 240);
    plot.SetStatistics(stats);
    EXPECT_EQ(plot.Window(), (TimeWindow{0, 1000}));
    const QRectF area = plot.PlotArea();
    const auto x = [&](double t) { return PixelOfTime(t, area.left(), area.width(), plot.Window()); };
    const double y = area.center().y();

    // Two notches in around 250 s: narrower, 250 s where it was.
    const QPointF at(x(250), y);
    QWheelEvent wheel(at, plot.mapToGlobal(at), {}, QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&plot, &wheel);
    EXPECT_NEAR(plot.Window().Width(), 640.0, 1e-6);
    EXPECT_NEAR(x(250), at.x(), 1e-6);

    // A drag from 300 s to 400 s shows that span.
    Mouse(plot, QEvent::MouseButtonPress, {x(300), y}, Qt::LeftButton);
    Mouse(plot, QEvent::MouseMove, {x(400), y}, Qt::LeftButton);
    Mouse(plot, QEvent::MouseButtonRelease, {x(400), y}, Qt::NoButton);
    EXPECT_NEAR(plot.Window().from, 300.0, 2.0);
    EXPECT_NEAR(plot.Window().to, 400.0, 2.0);

    // A click at 351.5 s (a quiet second) gives the first word of second 352.
    std::vector<quint64> words;
    QObject::connect(&plot, &CRatePlot::wordClicked, [&words](quint64 raw, double) { words.push_back(raw); });
    Mouse(plot, QEvent::MouseButtonPress, {x(351.5), y}, Qt::LeftButton);
    Mouse(plot, QEvent::MouseButtonRelease, {x(351.5), y}, Qt::NoButton);
    EXPECT_EQ(words, (std::vector<quint64>{352 * 3}));

    Mouse(plot, QEvent::MouseButtonDblClick, {x(351.5), y}, Qt::LeftButton);
    EXPECT_EQ(plot.Window(), (TimeWindow{0, 1000}));
    EXPECT_FALSE(plot.grab().isNull());
}

} // namespace
