// The pages of a print job that a requested range keeps.
#include "view/PrintPageRange.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintPageRangeTest, ClipsTheRequestToTheJob) {
    struct Case {
        int from;
        int to;
        int pages;
        int first;
        int last;
    };
    // A from of 0 or less means the first page, a to of 0 or less the last: {3, 0, 5} gives 3 to
    // 5. A to past the end is cut.
    const Case cases[] = {
        {0, 0, 5, 1, 5}, {2, 3, 5, 2, 3},   {4, 9, 5, 4, 5}, {0, 2, 5, 1, 2},
        {3, 0, 5, 3, 5}, {-4, -1, 5, 1, 5}, {6, 9, 5, 6, 5}, {3, 2, 5, 3, 2},
    };
    for (const Case& c : cases) {
        const PrintPageRange range = ClipPageRange(c.from, c.to, c.pages);
        EXPECT_EQ(range.first, c.first) << c.from << "-" << c.to;
        EXPECT_EQ(range.last, c.last) << c.from << "-" << c.to;
        // Empty means last below first: {6, 9, 5} becomes 6 to 5.
        EXPECT_EQ(range.IsEmpty(), c.last < c.first);
    }
}

} // namespace
