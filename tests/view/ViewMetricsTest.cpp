#include "view/ViewMetrics.h"

#include "capture/CVantrelDoc.h"
#include "view/CVantrelView.h"
#include "view/DisplayCodes.h"
#include "view/ViewFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

TEST(ViewMetricsTest, FormulasFromMeasuredSizes) {
    // Header "[1000000 TXD]" 88 x 13, cell sample 40 wide, two lanes.
    const ViewMetrics m = CalcMetrics(QSize(88, 13), 40, 2);
    EXPECT_EQ(m.rowHeaderWidth, 142); // 10 + 1.5 x 88
    EXPECT_EQ(m.laneHeight, 39);      // 20 + 19.5, truncated
    EXPECT_EQ(m.rowHeight, 78);
    EXPECT_EQ(m.cellWidth, 50);

    const ViewMetrics odd = CalcMetrics(QSize(89, 14), 0, 7);
    EXPECT_EQ(odd.rowHeaderWidth, 143); // 10 + 133.5, truncated
    EXPECT_EQ(odd.laneHeight, 41);
    EXPECT_EQ(odd.rowHeight, 7 * 41);
    EXPECT_EQ(odd.cellWidth, 10);
}

TEST(ViewMetricsTest, SampleByDisplayCode) {
    const struct {
        int viewText;
        std::string sample;
    } cases[] = {{0, " 00000000 PP "}, {1, " [STX] PP "}, {2, " [STX] PP "}, {3, " AA PP "}, {4, " AA PP "},
                 {5, " AA PP "},       {6, " AA PP "},    {-1, ""},          {7, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(CellSample(DisplayCodeOf(c.viewText)), c.sample) << c.viewText;
    }
}

TEST(ViewMetricsTest, LaneCounting) {
    const struct {
        int lineStatus, cts, dtr, rtx, dsr, cdc;
        int lanes;
    } cases[] = {
        {0, 1, 1, 1, 1, 1, 2}, // flags count only while line status is shown
        {1, 0, 0, 0, 0, 0, 2}, {1, 1, 1, 1, 1, 1, 7},
        {1, 1, 0, 0, 1, 0, 4}, {1, 2, 1, 0, 0, -1, 3}, // values other than 1 are off
        {2, 1, 1, 1, 1, 1, 2},
    };
    for (const auto& c : cases) {
        CViewSetting s;
        s.LineStatus = c.lineStatus;
        s.Cts = c.cts;
        s.Dtr = c.dtr;
        s.Rtx = c.rtx;
        s.Dsr = c.dsr;
        s.Cdc = c.cdc;
        EXPECT_EQ(LaneCount(s), c.lanes) << c.lineStatus << c.cts << c.dtr << c.rtx << c.dsr << c.cdc;
    }
    CViewSetting order;
    order.LineStatus = 1;
    order.Cdc = 1;
    order.Cts = 1;
    order.Rtx = 1;
    const ShownLineList lines = ShownLines(order);
    ASSERT_EQ(lines.count, 3);
    EXPECT_EQ(lines.lines[0], ControlLine::Cts);
    EXPECT_EQ(lines.lines[1], ControlLine::Rtx);
    EXPECT_EQ(lines.lines[2], ControlLine::Cdc);
}

TEST(ViewMetricsTest, PageSizesTruncateTowardZero) {
    const ViewMetrics m{50, 39, 142, 78, {}}; // cell, lane, row header, row, screen margins
    const struct {
        int width, height;
        int rows, columns;
    } cases[] = {
        {142 + 10 * 50, 39 + 10 * 78, 10, 10},
        {142 + 10 * 50 + 49, 39 + 10 * 78 + 77, 10, 10},
        {100, 100, 0, 0}, // shorter than header + one row, narrower than the row header
        {142 - 49, 39, 0, 0},
        {142 - 50, 38, 0, -1},
        {30, 0, 0, -2},
    };
    for (const auto& c : cases) {
        const PageSize page = CalcPageSize(QSize(c.width, c.height), m);
        EXPECT_EQ(page.rows, c.rows) << c.width << "x" << c.height;
        EXPECT_EQ(page.columns, c.columns) << c.width << "x" << c.height;
    }
}

TEST(ViewFontTest, PixelSizeFromScreenResolution) {
    // At the offscreen platform's 96 dpi a point is 4/3 of a pixel, rounded to the nearest.
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96.0);
    const std::pair<int, int> cases[] = {{6, 8}, {8, 11}, {9, 12}, {10, 13}, {11, 15}, {24, 32}};
    for (const auto& [points, pixels] : cases) {
        const QFont font = MakeViewFont(points);
        EXPECT_EQ(font.pixelSize(), pixels) << points;
        EXPECT_FALSE(font.bold());
        EXPECT_FALSE(font.italic());
        EXPECT_FALSE(font.underline());
    }
}

TEST(ViewFontTest, WindowsFacesResolveToAJapaneseFont) {
    InstallFontSubstitutions();
    for (const char* face : {"MS UI Gothic", "MS Shell Dlg", "MS Shell Dlg 2"}) {
        const QStringList subs = QFont::substitutes(QString::fromLatin1(face));
        ASSERT_FALSE(subs.isEmpty()) << face;
        EXPECT_TRUE(QFontDatabase::families().contains(subs.first(), Qt::CaseInsensitive)) << face;
    }
    // Our first installed candidate, not whatever the system's font configuration offers for the name.
    const QString shown = QFontInfo(MakeViewFont(9)).family();
    const QString first = QFont::substitutes(QStringLiteral("MS UI Gothic")).first();
    EXPECT_EQ(shown.compare(first, Qt::CaseInsensitive), 0)
        << shown.toStdString() << " / " << first.toStdString();
}

// The view font is a single face, without fallback to others: it must have every character that a cell
// can show in the four character codes.
TEST(ViewFontTest, HasEveryCharacterOfTheDisplayCodes) {
    InstallFontSubstitutions();
    const QFontMetrics fm(MakeViewFont(9));
    const CDisplayCodes codes;
    for (int viewText = 3; viewText <= 6; ++viewText) {
        for (int byte = 0; byte < 256; ++byte) {
            for (const QChar c : codes.CellText(DisplayCodeOf(viewText), static_cast<std::uint8_t>(byte))) {
                EXPECT_TRUE(fm.inFont(c)) << "code " << viewText << " byte " << byte << " U+" << std::hex
                                          << static_cast<unsigned>(c.unicode());
            }
        }
    }
    EXPECT_TRUE(fm.inFont(QChar(0x3002)));
}

class ViewMeasureTest : public ::testing::Test {
protected:
    void SetUp() override { InstallFontSubstitutions(); }
    CViewSetting m_setting;
    CVantrelDoc m_doc{RowLayoutOptions::Of(m_setting)};
    CDisplayOptions m_options{m_setting, m_doc};
    CVantrelView m_view{&m_doc, m_options};
    QImage m_surface{200, 200, QImage::Format_RGB32};
};

TEST_F(ViewMeasureTest, InitialPlaceholders) {
    CViewSetting setting;
    CVantrelDoc doc(RowLayoutOptions::Of(setting));
    CDisplayOptions options(setting, doc);
    const CVantrelView view(&doc, options);
    EXPECT_EQ(view.Metrics().cellWidth, 50);
    EXPECT_EQ(view.Metrics().laneHeight, 15);
    EXPECT_EQ(view.Metrics().rowHeaderWidth, 50);
    EXPECT_EQ(view.Metrics().rowHeight, 15);
    EXPECT_EQ(view.TopRow(), 0);
    EXPECT_EQ(view.FirstColumn(), 0);
    EXPECT_EQ(view.Cursor().row, -1);
    EXPECT_EQ(view.Cursor().column, -1);
}

TEST_F(ViewMeasureTest, MeasuresTheSamplesOnTheSurface) {
    // The 9-point view font is 12 pixels at the offscreen platform's 96 dpi; with the Japanese font of
    // scripts/install-deps its samples measure as below (row header "[1000000 TXD]", line height).
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96.0);
    const struct {
        int viewText;
        int cellWidth;
    } cases[] = {{0, 95}, {1, 64}, {2, 64}, {3, 50}, {4, 50}, {5, 50}, {6, 50}};
    for (const auto& c : cases) {
        m_setting.ViewText = c.viewText;
        m_view.CalcMetrics(&m_surface, 9);
        EXPECT_EQ(m_view.Metrics().cellWidth, c.cellWidth) << c.viewText;
        EXPECT_EQ(m_view.Metrics().rowHeaderWidth, 142) << c.viewText;
        EXPECT_EQ(m_view.Metrics().laneHeight, 39) << c.viewText;
        EXPECT_EQ(m_view.Metrics().rowHeight, 2 * 39) << c.viewText;
    }
}

TEST_F(ViewMeasureTest, CellWidthFollowsTheSample) {
    const auto widthFor = [this](int viewText) {
        m_setting.ViewText = viewText;
        m_view.CalcMetrics(&m_surface, 9);
        return m_view.Metrics().cellWidth;
    };
    EXPECT_EQ(widthFor(1), widthFor(2));
    EXPECT_EQ(widthFor(3), widthFor(6));
    EXPECT_GT(widthFor(0), widthFor(1));
    EXPECT_EQ(widthFor(7), 10);
    EXPECT_EQ(widthFor(-3), 10);
}

TEST_F(ViewMeasureTest, RowHeightIsLaneHeightTimesLanes) {
    m_setting.LineStatus = 1;
    m_setting.Cts = m_setting.Dtr = m_setting.Rtx = m_setting.Dsr = m_setting.Cdc = 1;
    m_view.CalcMetrics(&m_surface, 9);
    EXPECT_EQ(m_view.Metrics().rowHeight, 7 * m_view.Metrics().laneHeight);
    m_setting.LineStatus = 0;
    m_view.CalcMetrics(&m_surface, 9);
    EXPECT_EQ(m_view.Metrics().rowHeight, 2 * m_view.Metrics().laneHeight);
    const int small = m_view.Metrics().laneHeight;
    m_view.CalcMetrics(&m_surface, 20);
    EXPECT_GT(m_view.Metrics().laneHeight, small);
}

} // namespace
