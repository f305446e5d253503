#include "ViewTestSupport.h"
#include "capture/CWordTimes.h"
#include "view/overview/COverviewStrip.h"
#include "view/overview/IStripMarkers.h"
#include "view/overview/MarkedSpans.h"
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

// Pixel rows of 10, 10, no, 15 and 15 words.
const std::vector<RawSpan> kPixels = {{0, 10}, {10, 20}, {20, 20}, {20, 35}, {35, 50}};

TEST(OverviewStripTest, MarkedWordsMapToThePixelRowsThatHoldThem) {
    const struct {
        std::vector<RawSpan> marks;
        std::vector<bool> pixels;
    } cases[] = {
        {{}, {false, false, false, false, false}},
        {{{5, 6}}, {true, false, false, false, false}},
        {{{9, 11}}, {true, true, false, false, false}},
        {{{10, 11}}, {false, true, false, false, false}},
        {{{20, 21}}, {false, false, false, true, false}}, // the pixel row of no words marks nothing
        {{{49, 60}}, {false, false, false, false, true}},
        {{{50, 60}}, {false, false, false, false, false}},
        {{{0, 50}}, {true, true, false, true, true}},
        {{{1, 2}, {12, 13}, {40, 41}}, {true, true, false, false, true}},
        {{{2, 3}, {4, 5}, {6, 7}, {36, 37}}, {true, false, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.marks.size() << " marks from " << (c.marks.empty() ? 0 : c.marks[0].first));
        EXPECT_EQ(MarkedPixels(c.marks, kPixels), c.pixels);
    }
}

TEST(OverviewStripTest, MarkedSpansMergeAndStayBoundedWithoutLosingAHit) {
    MarkedSpans marks;
    // Out of order (a frame of one direction closing after a later one of the other), touching, inside.
    marks.Add({30, 40});
    marks.Add({10, 12});
    marks.Add({12, 15});
    marks.Add({32, 35});
    marks.Add({39, 45});
    marks.Add({5, 5});
    EXPECT_EQ(marks.Spans(), (std::vector<RawSpan>{{10, 15}, {30, 45}}));

    // Far more hits than spans kept: every hit stays inside a span, and the spans stay few.
    marks.Clear();
    constexpr std::uint64_t kHits = 3 * MarkedSpans::kMostSpans;
    for (std::uint64_t i = 0; i < kHits; ++i) {
        marks.Add({i * 7, i * 7 + 2});
    }
    EXPECT_LE(marks.Spans().size(), MarkedSpans::kMostSpans);
    EXPECT_GT(marks.Grain(), 1U);
    std::vector<RawSpan> hits;
    for (std::uint64_t i = 0; i < kHits; i += 997) {
        hits.push_back({i * 7 + 1, i * 7 + 2});
    }
    EXPECT_EQ(MarkedPixels(marks.Spans(), hits), std::vector<bool>(hits.size(), true));
    EXPECT_EQ(MarkedPixels(marks.Spans(), std::vector<RawSpan>{{kHits * 7 + 64, kHits * 7 + 65}}),
              std::vector<bool>{false});
}

class FixedMarkers final : public IStripMarkers {
public:
    explicit FixedMarkers(std::vector<RawSpan> spans) {
        for (const RawSpan s : spans) {
            m_marked.Add(s);
        }
    }
    [[nodiscard]] const MarkedSpans& Marked() override { return m_marked; }

private:
    MarkedSpans m_marked;
};

TEST(OverviewStripTest, SearchHitsFrameErrorsAndBreaksAreMarkedApart) {
    ViewHarness h;
    COverviewStrip strip(h.m_view);
    strip.resize(COverviewStrip::kWidth, 100);
    // 100 rows of 16 words, so that pixel row y is display row y.
    std::vector<CaptureWord> words = DataWords(16 * 100);
    words[16 * 20 + 3] = DataWord(0x00, true, CW_F); // a break in row 20
    words[16 * 30 + 5] |= CW_F;                      // a framing error in row 30
    h.Load(words);
    ASSERT_EQ(h.m_doc.RowCount(), 100);
    strip.BuildAll();
    FixedMarkers hits({{16 * 40 + 2, 16 * 40 + 4}, {16 * 70, 16 * 70 + 1}});
    FixedMarkers frameErrors({{16 * 50 + 1, 16 * 52}});
    strip.SetMarkers(StripMarker::SearchHits, &hits);
    strip.SetMarkers(StripMarker::FrameErrors, &frameErrors);
    QImage image(strip.size(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        strip.Draw(painter, strip.size());
    }
    const int w = COverviewStrip::kWidth;
    const QColor hit(0x00, 0xB0, 0xC8);
    const QColor frameError(0xE0, 0x00, 0xC0);
    for (int y = 0; y < 100; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(image.pixelColor(w - 4, y) == hit, y == 40 || y == 70);
        EXPECT_EQ(image.pixelColor(3, y) == frameError, y == 50 || y == 51);
        EXPECT_EQ(image.pixelColor(4, y) == QColor(Qt::black), y == 20);
        EXPECT_EQ(image.pixelColor(0, y) == QColor(Qt::red), y == 30);
    }
    const OverviewCounts all = strip.Summaries().Blocks(0, words.size());
    EXPECT_EQ(all.breaks, (std::array<std::uint64_t, 2>{0, 1}));
    EXPECT_EQ(all.framing[1] + all.framing[0], 2U);

    // Unset, the marks go.
    strip.SetMarkers(StripMarker::SearchHits, nullptr);
    {
        QPainter painter(&image);
        strip.Draw(painter, strip.size());
    }
    EXPECT_NE(image.pixelColor(w - 4, 40), hit);
}

TEST(OverviewStripTest, TheTooltipTellsTheSpansTimesAndCounts) {
    ViewHarness h;
    COverviewStrip strip(h.m_view);
    // At 10000 baud and 10 bits a character takes 1 ms: row 0 holds eight TXD characters from 0 ms, a pause
    // of 1500 ms from 8 ms and seven TXD characters from 1508 ms; row 1 a break on RXD beside the last
    // TXD character (at 1514 ms) and a TXD byte with P after it (at 1515 ms).
    std::vector<CaptureWord> words(8, DataWord('a', true));
    words.push_back(IdleWord(1500));
    words.insert(words.end(), 7, DataWord('b', true));
    words.push_back(DataWord(0x00, false, CW_F));
    words.push_back(DataWord('x', true, CW_P | CW_MARK));
    h.Load(words);
    ASSERT_EQ(h.m_doc.RowCount(), 2);
    strip.BuildAll();
    CWordTimes times;
    strip.SetTimeOf([&](std::uint64_t raw) {
        return times.TimeOf(h.m_doc.Words(), raw, LineTiming{10000, 10});
    });
    EXPECT_EQ(strip.ToolTipText(0, 2).toStdString(),
              "行 0 - 0 (ワード 0 - 15)\n≈0.000000 - 1.514000 秒\nTXD 15 バイト、RXD 0 バイト\n"
              "P/F 0、ブレーク 0、マーク 0、制御線の変化 0");
    EXPECT_EQ(strip.ToolTipText(1, 2).toStdString(),
              "行 1 - 1 (ワード 16 - 17)\n≈1.514000 - 1.515000 秒\nTXD 1 バイト、RXD 1 バイト\n"
              "P/F 2、ブレーク 1、マーク 1、制御線の変化 0");
    // Without times, and beyond the rows.
    strip.SetTimeOf({});
    EXPECT_EQ(
        strip.ToolTipText(1, 2).toStdString(),
        "行 1 - 1 (ワード 16 - 17)\nTXD 1 バイト、RXD 1 バイト\nP/F 2、ブレーク 1、マーク 1、制御線の変化 0");
    EXPECT_TRUE(strip.ToolTipText(5, 2).isEmpty());
}

} // namespace
