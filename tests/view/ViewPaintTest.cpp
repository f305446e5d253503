#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kHeader(135, 206, 235);
const QColor kTxd(175, 238, 238);
const QColor kRxd(173, 255, 47);
const QColor kMark(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kSilver(192, 192, 192);

int CountColour(const QImage& image, const QRect& area, const QColor& colour) {
    int count = 0;
    const QRect rect = area.intersected(image.rect());
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// Glyph pixels: text is antialiased, so its darker half counts.
int CountDark(const QImage& image, const QRect& area) {
    int count = 0;
    const QRect rect = area.intersected(image.rect());
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            count += image.pixelColor(x, y).lightness() < 128 ? 1 : 0;
        }
    }
    return count;
}

// Renders the view and probes rectangles computed from its metrics.
class ViewPaintTest : public ::testing::Test {
protected:
    void SetUp() override { m_h.SetViewportSize(900, 700); }

    [[nodiscard]] const ViewMetrics& M() const { return m_h.m_view.Metrics(); }
    // Left of cell `column` and top of row `row` as drawn (top row 0, first column 0).
    [[nodiscard]] int CellX(int column) const { return M().rowHeaderWidth + column * M().cellWidth; }
    [[nodiscard]] int RowY(int row) const { return M().laneHeight + row * M().rowHeight; }
    [[nodiscard]] int LaneY(int row, int lane) const { return RowY(row) + lane * M().laneHeight; }
    // The interior of the band of the lane, away from its text and outline.
    [[nodiscard]] QPoint BandEnd(int column, int row, int lane) const {
        return {CellX(column) + M().cellWidth - 3, LaneY(row, lane) + kPadY + 2};
    }

    ViewHarness m_h;
};

TEST_F(ViewPaintTest, EmptyDocumentShowsHeaderAndRowOne) {
    const QImage image = m_h.Render();
    EXPECT_EQ(image.pixelColor(3, 3), kHeader); // corner
    EXPECT_EQ(image.pixelColor(CellX(0) + 3, 3), kHeader);
    EXPECT_EQ(image.pixelColor(3, RowY(0) + 3), kHeader); // row header of row 1
    EXPECT_EQ(image.pixelColor(3, RowY(1) + 3), kWhite);
    EXPECT_EQ(CountColour(image, QRect(CellX(0) + 1, RowY(0) + 1, 400, 400), kWhite), 400 * 400);
    // Lane labels and the row number are drawn inside the header.
    EXPECT_GT(CountDark(image, QRect(1, RowY(0) + 1, M().rowHeaderWidth - 2, M().rowHeight - 2)), 20);
}

TEST_F(ViewPaintTest, BandsHeaderAndIdleCell) {
    m_h.Load({DataWord('A', true), DataWord('B', false), IdleWord(1001), DataWord('C', true)});
    const QImage image = m_h.Render();
    // Column header cells up to the first column's right edge are header coloured.
    EXPECT_EQ(image.pixelColor(CellX(1) - 3, 3), kHeader);
    EXPECT_EQ(image.pixelColor(BandEnd(0, 0, 0)), kTxd);
    EXPECT_EQ(image.pixelColor(BandEnd(1, 0, 1)), kRxd);
    EXPECT_EQ(image.pixelColor(BandEnd(0, 0, 1)), kWhite); // a TXD word leaves the RXD lane empty
    EXPECT_EQ(image.pixelColor(BandEnd(3, 0, 0)), kTxd);
    // The idle cell spans both lanes: outlined at padY from the top and bottom, white inside, with text.
    const int x = CellX(2);
    const int top = RowY(0) + kPadY;
    const int bottom = RowY(0) + 2 * M().laneHeight - kPadY;
    EXPECT_EQ(image.pixelColor(x + M().cellWidth / 2, top), kBlack);
    EXPECT_EQ(image.pixelColor(x + M().cellWidth / 2, bottom), kBlack);
    EXPECT_EQ(image.pixelColor(x + M().cellWidth - 3, (top + bottom) / 2), kWhite);
    EXPECT_GT(CountDark(image, QRect(x + kPadX, top + 3, M().cellWidth - 2 * kPadX, bottom - top - 6)), 10);
    // Band outlines.
    EXPECT_EQ(image.pixelColor(CellX(0) + M().cellWidth / 2, LaneY(0, 0) + kPadY), kBlack);
}

TEST_F(ViewPaintTest, MarkFlagAndCursor) {
    m_h.Load({DataWord('A', true, CW_MARK), DataWord('B', false, CW_P), DataWord('C', true, CW_P | CW_F),
              DataWord('D', false)});
    m_h.m_view.MoveCursor({0, 3}, false);
    const QImage image = m_h.Render();
    // Blue above the TXD band and in the empty RXD lane of the marked word, one pixel into the next cell.
    EXPECT_EQ(image.pixelColor(CellX(0) + M().cellWidth / 2, RowY(0) + 2), kMark);
    EXPECT_EQ(image.pixelColor(CellX(0) + M().cellWidth / 2, LaneY(0, 1) + M().laneHeight / 2), kMark);
    EXPECT_EQ(image.pixelColor(CellX(1), RowY(0) + 2), kMark);
    EXPECT_EQ(image.pixelColor(CellX(1) + 1, RowY(0) + 2), kWhite);
    // The flag letter sits on red at the right of its lane; "P" wins over "F" (same letter box).
    const QRect rxdFlag(CellX(1) + M().cellWidth / 2, LaneY(0, 1), M().cellWidth / 2, M().laneHeight);
    const QRect txdFlag(CellX(2) + M().cellWidth / 2, LaneY(0, 0), M().cellWidth / 2, M().laneHeight);
    EXPECT_GT(CountColour(image, rxdFlag, kRed), 10);
    EXPECT_EQ(CountColour(image, txdFlag, kRed), CountColour(image, rxdFlag, kRed));
    EXPECT_EQ(CountColour(image, QRect(CellX(0), RowY(0), M().cellWidth, M().rowHeight), kRed), 0);
    // The cursor frame: red just inside the cell's left and top edges, over all lanes.
    const int x = CellX(3);
    EXPECT_EQ(image.pixelColor(x + 2, RowY(0) + M().rowHeight / 2), kRed);
    EXPECT_EQ(image.pixelColor(x + M().cellWidth / 2, RowY(0) + 2), kRed);
    EXPECT_EQ(image.pixelColor(x + M().cellWidth - 1, RowY(0) + M().rowHeight / 4), kRed);
    EXPECT_EQ(image.pixelColor(x + M().cellWidth / 2, RowY(0) + M().rowHeight - 1), kRed);
    EXPECT_EQ(image.pixelColor(x + M().cellWidth / 2, RowY(0) + M().rowHeight / 4), kWhite);
}

TEST_F(ViewPaintTest, ControlLineLanes) {
    m_h.m_setting.LineStatus = 1;
    m_h.m_setting.Cts = 1;
    m_h.m_setting.Dsr = 1;
    m_h.Load({DataWord('A', true, CW_CTS), DataWord('B', false, CW_DSR)});
    const QImage image = m_h.Render();
    ASSERT_EQ(M().rowHeight, 4 * M().laneHeight);
    const auto mid = [this](int column) { return CellX(column) + M().cellWidth / 2; };
    // Word 0: CTS high (grey box topped by a line), DSR low (a line kPadX above the lane's bottom).
    EXPECT_EQ(image.pixelColor(mid(0), LaneY(0, 2) + M().laneHeight / 2), kSilver);
    EXPECT_EQ(image.pixelColor(mid(0), LaneY(0, 2) + kPadY), kBlack);
    EXPECT_EQ(image.pixelColor(mid(0), LaneY(0, 3) + M().laneHeight / 2), kWhite);
    EXPECT_EQ(image.pixelColor(mid(0), LaneY(0, 3) + M().laneHeight - kPadX), kBlack);
    // Word 1: the other way round.
    EXPECT_EQ(image.pixelColor(mid(1), LaneY(0, 2) + M().laneHeight - kPadX), kBlack);
    EXPECT_EQ(image.pixelColor(mid(1), LaneY(0, 3) + M().laneHeight / 2), kSilver);
    // The row header grew with the lanes.
    EXPECT_EQ(image.pixelColor(3, LaneY(0, 3) + 3), kHeader);
}

TEST_F(ViewPaintTest, WordsWithoutAColumnShareTheNextCell) {
    m_h.Load({DataWord('A', true), CW_MARK, DataWord('B', true), CW_DATA | CW_IDLE | 'C' | CW_TXD});
    const QImage image = m_h.Render();
    EXPECT_EQ(image.pixelColor(BandEnd(1, 0, 0)), kTxd);
    EXPECT_EQ(image.pixelColor(BandEnd(2, 0, 0)), kTxd); // both kinds set: a data word
    EXPECT_EQ(image.pixelColor(CellX(1) + M().cellWidth / 2, RowY(0) + 2), kMark);
}

TEST_F(ViewPaintTest, HorizontalScrollStartsAtTheFirstColumn) {
    std::vector<CaptureWord> words(16, DataWord('A', false));
    words[5] = DataWord('A', true);
    m_h.Load(words);
    m_h.m_view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(m_h.m_view.FirstColumn(), 15);
    m_h.m_view.horizontalScrollBar()->setSliderPosition(5);
    EXPECT_EQ(m_h.m_view.FirstColumn(), 5);
    const QImage image = m_h.Render();
    EXPECT_EQ(image.pixelColor(BandEnd(0, 0, 0)), kTxd);
    EXPECT_EQ(image.pixelColor(BandEnd(1, 0, 1)), kRxd);
}

TEST_F(ViewPaintTest, TextBackgroundFollowsTheBackgroundMode) {
    const auto redOf = [this](Qt::BGMode mode) {
        QImage image(200, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setBackgroundMode(mode);
        painter.setPen(m_h.m_view.Painter().GridPen());
        painter.setFont(MakeViewFont(9));
        EXPECT_EQ(m_h.m_view.DrawWord(painter, DataWord('A', true, CW_F), 0, 0), 1);
        EXPECT_EQ(m_h.m_view.DrawWord(painter, CW_MARK, 0, 120), 0);
        painter.end();
        return CountColour(image, image.rect(), kRed);
    };
    EXPECT_GT(redOf(Qt::OpaqueMode), 10);
    EXPECT_EQ(redOf(Qt::TransparentMode), 0);
}

TEST_F(ViewPaintTest, ScreenPaintMatchesTheRenderedImage) {
    m_h.Load(DataWords(200));
    m_h.m_view.MoveCursor({1, 1}, false);
    const QImage grabbed = m_h.m_view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(grabbed, m_h.Render());
}

} // namespace
