/*
 * Checks a bar chart from its arithmetic up to the widget. The axis functions turn a maximum count
 * into a top and ticks, and AxisFraction turns a count into a share of the height.
 * HistogramGeometry places columns and bars in the plot and finds the column under a point. The
 * widget tests set size, titles and buckets first, then read rectangles, tooltips and signals
 * back, since the positions they click and query follow from these.
 */
#include "view/charts/CHistogramChart.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Sends press and release at the same point. A mouse event's held buttons are those after the
// event, so the release carries none. sendEvent delivers at once, so the signal has fired when
// this returns.
void Click(QWidget& widget, QPointF at) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
}

TEST(ChartAxisTest, LinearTicksAreWholeStepsOfOneTwoOrFiveReachingTheMaximum) {
    struct Case {
        std::uint64_t max;
        std::uint64_t top;
        std::vector<std::uint64_t> ticks;
    };
    // An empty chart still gets a top of 1, which keeps the division by the top valid. A maximum
    // of 23 takes steps of 5 and so reaches 25. For 10 the step is 5, although steps of 2 would
    // also end exactly on 10.
    const Case cases[] = {
        {0, 1, {0, 1}},
        {1, 1, {0, 1}},
        {4, 4, {0, 1, 2, 3, 4}},
        {7, 8, {0, 2, 4, 6, 8}},
        {10, 10, {0, 5, 10}},
        {23, 25, {0, 5, 10, 15, 20, 25}},
        {999, 1000, {0, 200, 400, 600, 800, 1000}},
    };
    for (const Case& c : cases) {
        const ChartAxis axis = LinearAxis(c.max);
        EXPECT_EQ(axis.top, c.top) << c.max;
        EXPECT_EQ(axis.ticks, c.ticks) << c.max;
        EXPECT_DOUBLE_EQ(AxisFraction(axis, c.max, false), static_cast<double>(c.max) / c.top);
    }
}

TEST(ChartAxisTest, LogarithmicAxisShowsACountOfOneAndReachesTheNextPowerOfTen) {
    EXPECT_EQ(LogarithmicAxis(0).ticks, (std::vector<std::uint64_t>{0, 1}));
    const ChartAxis axis = LogarithmicAxis(2500);
    EXPECT_EQ(axis.top, 10000U);
    EXPECT_EQ(axis.ticks, (std::vector<std::uint64_t>{0, 1, 10, 100, 1000, 10000}));
    EXPECT_EQ(AxisFraction(axis, 0, true), 0.0);
    // The logarithm of 1 is 0, which would draw a single event with no height, like none at all. A
    // count of one therefore has to stand clearly above the base line.
    EXPECT_GT(AxisFraction(axis, 1, true), 0.05);
    EXPECT_LT(AxisFraction(axis, 10, true), AxisFraction(axis, 100, true));
    EXPECT_DOUBLE_EQ(AxisFraction(axis, 10000, true), 1.0);
    // Counts above the top are held at full height.
    EXPECT_DOUBLE_EQ(AxisFraction(axis, 99999, true), 1.0);
}

TEST(HistogramGeometryTest, ColumnsShareThePlotAndTheHitTestFindsTheColumnAtAnyHeight) {
    // A plot from x 10 to 110 and y 20 to 70, in four columns of 25: column 3 starts at 10 + 3 *
    // 25 = 85.
    const HistogramGeometry g{QRectF(10, 20, 100, 50), 4};
    EXPECT_EQ(g.Column(0), QRectF(10, 20, 25, 50));
    EXPECT_EQ(g.Column(3), QRectF(85, 20, 25, 50));
    EXPECT_TRUE(g.Column(4).isNull());
    // Half of the height of 50, standing on the plot's bottom at 70. The bar is narrower than its
    // column, 35 to 60, which leaves a gap to its neighbours.
    const QRectF half = g.Bar(1, 0.5);
    EXPECT_DOUBLE_EQ(half.bottom(), 70.0);
    EXPECT_DOUBLE_EQ(half.height(), 25.0);
    EXPECT_GT(half.left(), 35.0);
    EXPECT_LT(half.right(), 60.0);
    EXPECT_DOUBLE_EQ(g.Bar(2, 7.0).height(), 50.0);

    struct Case {
        QPointF point;
        std::optional<std::size_t> column;
    };
    // A column owns its left edge but not its right one: x 35 belongs to column 1, and 110 to
    // none. The bottom edge, y 70, still counts as inside.
    const Case cases[] = {
        {{10, 20}, 0},   {{34.9, 69}, 0}, {{35, 69}, 1},  {{60, 21}, 2},  {{109.9, 70}, 3},
        {{110, 40}, {}}, {{9.9, 40}, {}}, {{50, 19}, {}}, {{50, 71}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g.ColumnAt(c.point), c.column) << c.point.x() << "," << c.point.y();
    }
    // The point lies inside the plot, but without columns there is no width to divide by.
    EXPECT_EQ((HistogramGeometry{QRectF(0, 0, 10, 10), 0}).ColumnAt({5, 5}), std::nullopt);
}

TEST(HistogramChartTest, ClickingABarSignalsItsIndexAndEachBarHasItsTooltip) {
    CHistogramChart chart;
    chart.resize(400, 200);
    chart.SetAxisTitles(QStringLiteral("待ち時間 (ms)"), QStringLiteral("回数"));
    chart.SetBuckets({{QStringLiteral("0"), 5, {}},
                      {QStringLiteral("1"), 0, {}},
                      {QStringLiteral("2-3"), 500, QStringLiteral("2-3 ms: 500")}});
    chart.SetLogarithmic(true);
    // A bucket without a tooltip of its own gets one made of its label and count.
    EXPECT_EQ(chart.ToolTipOf(0), QStringLiteral("0: 5"));
    EXPECT_EQ(chart.ToolTipOf(2), QStringLiteral("2-3 ms: 500"));
    EXPECT_GT(chart.BarRect(2).height(), chart.BarRect(0).height());
    EXPECT_EQ(chart.BarRect(1).height(), 0.0);

    std::vector<int> clicked;
    QObject::connect(&chart, &CHistogramChart::barClicked, [&clicked](int i) { clicked.push_back(i); });
    // Above the empty bar of bucket 1: the whole column answers.
    Click(chart, chart.Geometry().Column(1).center());
    Click(chart, chart.BarRect(2).center());
    // Outside the plot, so no index may be added to the list.
    Click(chart, QPointF(1, 1));
    EXPECT_EQ(clicked, (std::vector<int>{1, 2}));
    // Painting copes with every state, empty or not.
    EXPECT_FALSE(chart.grab().isNull());
    chart.SetBuckets({});
    EXPECT_FALSE(chart.grab().isNull());
}

TEST(HistogramChartTest, ATitleTooWideIsElidedAndTellsItsWholeTextInItsTooltip) {
    CHistogramChart chart;
    chart.SetBuckets({{QStringLiteral("0"), 5, {}}, {QStringLiteral("1"), 2, {}}});
    const QString longTitle =
        QStringLiteral("Response time (ms, lower bound of each bucket), and more words");
    struct Case {
        QString title;
        int width;
        bool elided;
    };
    const Case cases[] = {
        {QStringLiteral("ms"), 270, false},
        // Wider than the plot, narrower than the chart: shown whole across the chart's width.
        {QStringLiteral("Response time (ms)"),
         chart.fontMetrics().horizontalAdvance("Response time (ms)") + 4, false},
        {longTitle, 270, true},
    };
    for (const Case& c : cases) {
        // The same chart serves each case, so a tooltip left over from an earlier title would show
        // up here.
        chart.resize(c.width, 200);
        chart.SetAxisTitles(c.title, c.title);
        const QString shown = chart.ShownBucketTitle();
        EXPECT_LE(chart.fontMetrics().horizontalAdvance(shown), chart.width()) << shown.toStdString();
        EXPECT_EQ(chart.ShownValueTitle(), shown);
        const int line = chart.fontMetrics().height();
        // Half a text line above the bottom edge, where the bucket title is drawn; the other point
        // lies on the value title at the top left.
        const QPoint underLabels(chart.width() / 2, chart.height() - line / 2);
        const QPoint top(4, line / 2);
        if (c.elided) {
            EXPECT_NE(shown, c.title);
            EXPECT_EQ(chart.ToolTipAt(underLabels), c.title);
            EXPECT_EQ(chart.ToolTipAt(top), c.title);
        } else {
            EXPECT_EQ(shown, c.title);
            EXPECT_EQ(chart.ToolTipAt(underLabels), QString());
        }
        // The titles' tooltips must not cover those of the bars.
        EXPECT_EQ(chart.ToolTipAt(chart.BarRect(0).center().toPoint()), QStringLiteral("0: 5"));
        EXPECT_FALSE(chart.grab().isNull());
    }
}

} // namespace
