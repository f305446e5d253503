#include "navigation/DialogControls.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(FindPrefixItem, SearchesFromTheSecondItemAndWraps) {
    const QStringList cols{"8", "16", "32", "64", "128"};
    const QStringList parity{"NONE", "ODD", "EVEN"};
    const struct {
        const QStringList& items;
        const char* text;
        int index;
    } cases[] = {
        {cols, "1", 1},  {cols, "8", 0},     {cols, "128", 4},    {cols, "12", 4},
        {cols, "0", -1}, {parity, "odd", 1}, {parity, "NONE", 0}, {parity, "X", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindPrefixItem(c.items, QString::fromLatin1(c.text)), c.index) << c.text;
    }
}

} // namespace
