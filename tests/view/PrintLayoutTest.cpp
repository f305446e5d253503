#include "view/PrintLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintLayoutTest, PageCountIsTheCeilingAndNeverZero) {
    struct Case {
        std::int64_t rows;
        int perPage;
        std::int64_t pages;
    };
    const Case cases[] = {
        {25, 10, 3}, {20, 10, 2}, {21, 10, 3}, {0, 10, 1}, {1, 10, 1},
        {10, 10, 1}, {5, 1, 5},   {5, 0, 5},   {0, 0, 1},  {3'000'000'000LL, 7, 428'571'429},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintLayout::PageCount(c.rows, c.perPage), c.pages) << c.rows << " rows, " << c.perPage;
    }
}

TEST(PrintLayoutTest, PagesStartAtTheirSlice) {
    EXPECT_EQ(PrintLayout::FirstRow(1, 10), 0);
    EXPECT_EQ(PrintLayout::FirstRow(3, 10), 20);
    EXPECT_EQ(PrintLayout::FirstRow(4, 0), 3);
}

TEST(PrintLayoutTest, RowsPerPageCountsWholeRowsBelowTheHeaderAndAtLeastOne) {
    EXPECT_EQ(PrintLayout::RowsPerPage(1000, 40, 80), 12);
    EXPECT_EQ(PrintLayout::RowsPerPage(1000, 40, 96), 10);
    EXPECT_EQ(PrintLayout::RowsPerPage(100, 40, 80), 1);
    EXPECT_EQ(PrintLayout::RowsPerPage(10, 40, 80), 1);
    EXPECT_EQ(PrintLayout::RowsPerPage(1000, 40, 0), 1);
}

TEST(PrintLayoutTest, FontFillsThePrintableWidth) {
    EXPECT_EQ(PrintLayout::FontPoints(4800, 1000, 9), 43);
    EXPECT_EQ(PrintLayout::FontPoints(4800, 4800, 9), 9);
    // A wider grid gets a smaller font, never below one point.
    EXPECT_LT(PrintLayout::FontPoints(4800, 8000, 9), PrintLayout::FontPoints(4800, 1000, 9));
    EXPECT_EQ(PrintLayout::FontPoints(4800, 100'000'000, 9), 1);
    EXPECT_EQ(PrintLayout::FontPoints(4800, 0, 9), 1);
    EXPECT_EQ(PrintLayout::FontPoints(4800, 1000, -5), 1);
}

} // namespace
