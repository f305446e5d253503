// The view at stored settings far outside what the dialogs offer.
#include "capture/CVantrelDoc.h"
#include "view/ViewFont.h"
#include "view/ViewNavigator.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(ViewFontExtremes, WindowDrawsEveryStoredSizeAtASizeThatFitsAScreen) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    const std::pair<int, int> cases[] = {{kMin, 1}, {-1, 1},  {0, 1},   {1, 1},      {9, 9},
                                         {24, 24},  {48, 48}, {49, 48}, {65536, 48}, {kMax, 48}};
    for (const auto& [stored, drawn] : cases) {
        EXPECT_EQ(ScreenFontPoints(stored), drawn) << stored;
    }
}

TEST(ViewFontExtremes, PixelSizeGrowsWithThePointSizeWithoutWrapping) {
    // Ordinary sizes: the table of ViewFontTest.PixelSizeFromScreenResolution.
    EXPECT_EQ(MakeViewFont(0).pixelSize(), 1);
    EXPECT_EQ(MakeViewFont(-5).pixelSize(), 1);
    // A point size whose pixel count exceeds an int gave a one-pixel font.
    EXPECT_GE(MakeViewFont(std::numeric_limits<int>::max()).pixelSize(), MakeViewFont(100000).pixelSize());
    EXPECT_GT(MakeViewFont(100000).pixelSize(), 100000);
}

TEST(ViewColsExtremes, HorizontalScrollRangeForAnyCols) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    const std::pair<int, int> cases[] = {{kMin, 0}, {-1, 0}, {0, 0}, {1, 0}, {16, 15}, {kMax, kMax - 1}};
    for (const auto& [cols, maximum] : cases) {
        CViewSetting setting;
        setting.Cols = cols;
        const CVantrelDoc doc(RowLayoutOptions::Of(setting));
        NavigationState state;
        EXPECT_EQ(ViewNavigator(state, doc, setting).HorizontalMaximum(), maximum) << cols;
    }
}

} // namespace
