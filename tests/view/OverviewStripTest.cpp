#include "ViewTestSupport.h"
#include "view/overview/COverviewStrip.h"
#include "view/overview/StripMapping.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

TEST(OverviewStripTest, PixelRowsShareTheDisplayRowsOut) {
    const struct {
        int height;
        std::int64_t rows;
    } layouts[] = {{100, 1}, {100, 37}, {100, 100}, {100, 101}, {7, 1000}, {600, 25'000'000}, {1, 5}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(testing::Message() << l.height << " px, " << l.rows << " rows");
        // The spans tile the rows: each starts where the one above ended, from row 0 to the last.
        std::int64_t next = 0;
        for (int y = 0; y < l.height; ++y) {
            const RowSpan span = RowsOfPixel(y, l.height, l.rows);
            ASSERT_EQ(span.first, next) << y;
            ASSERT_GE(span.last, span.first) << y;
            next = span.last;
            // Every row of the span is drawn on this pixel row and a click there asks for its first.
            if (span.last > span.first) {
                ASSERT_EQ(PixelOfRow(span.first, l.height, l.rows), y);
                ASSERT_EQ(PixelOfRow(span.last - 1, l.height, l.rows), y);
                ASSERT_EQ(RowOfClick(y, l.height, l.rows), span.first);
            }
        }
        EXPECT_EQ(next, l.rows);
    }
    // Clicks above and below the strip go to the ends; nothing to go to without rows.
    EXPECT_EQ(RowOfClick(-5, 100, 1000), 0);
    EXPECT_EQ(RowOfClick(150, 100, 1000), 990);
    EXPECT_EQ(RowOfClick(50, 100, 0), 0);
    EXPECT_EQ(RowsOfPixel(100, 100, 1000), RowSpan{});
    EXPECT_EQ(PixelOfRow(5000, 100, 1000), 99);
}

TEST(OverviewStripTest, CountsGrowWithTheCaptureAndAClickMovesTheGrid) {
    ViewHarness h;
    h.SetViewportSize(600, 300);
    COverviewStrip strip(h.m_view);
    strip.resize(COverviewStrip::kWidth, 200);
    strip.show();
    std::vector<CaptureWord> words = DataWords(16 * 1000);
    words[5000] |= CW_P;
    h.Load(words);
    strip.BuildAll();
    EXPECT_EQ(strip.Summaries().Built(), words.size());
    // The monitor appends: only the new words are counted, to the same totals as a count from scratch.
    const std::vector<CaptureWord> more(3000, DataWord('z', true, CW_MARK));
    ASSERT_TRUE(h.m_doc.AppendWords(more));
    strip.BuildAll();
    const OverviewCounts all = strip.Summaries().Blocks(0, h.m_doc.Words().size());
    EXPECT_EQ(all.words, 19000U);
    EXPECT_EQ(all.bytes[1], 8000U + 3000U);
    EXPECT_EQ(all.marks, 3000U);
    EXPECT_EQ(all.Errors(), 1U);

    // A click at the middle of the strip puts the grid there.
    const std::int64_t rows = h.m_doc.RowCount();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 100), QPointF(5, 100), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&strip, &press);
    EXPECT_EQ(h.m_view.Cursor().row, RowOfClick(100, 200, rows));
    EXPECT_LE(h.m_view.TopRow(), h.m_view.Cursor().row);
    EXPECT_GT(h.m_view.TopRow() + h.m_view.VisibleRows(), h.m_view.Cursor().row);

    // The strip draws traffic, the error and the window's frame.
    QImage image(strip.size(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        strip.Draw(painter, strip.size());
    }
    const int errorRow = PixelOfRow(5000 / 16, 200, rows);
    EXPECT_EQ(image.pixelColor(0, errorRow), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(COverviewStrip::kWidth / 2 - 2, 10), QColor(0xF4, 0xF4, 0xF4));
    const int top = PixelOfRow(h.m_view.TopRow(), 200, rows);
    EXPECT_EQ(image.pixelColor(COverviewStrip::kWidth / 2, top), QColor(0x20, 0x20, 0x20));

    // The View command hides it and shows it again.
    EXPECT_TRUE(strip.isVisible());
    h.m_options.ToggleOverview();
    EXPECT_FALSE(strip.isVisible());
    h.m_options.ToggleOverview();
    EXPECT_TRUE(strip.isVisible());

    // A replaced capture starts the counting again.
    h.Load(DataWords(10));
    strip.BuildAll();
    EXPECT_EQ(strip.Summaries().Blocks(0, 10).words, 10U);
}

} // namespace
