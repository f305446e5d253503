/*
 * Compares the one-line description of a capture word with complete expected strings, and
 * spot-checks single entries of the per-byte cell text tables. The description test passes its
 * cell text in by hand, so it does not depend on those tables.
 */
#include "view/WordDescription.h"

#include "view/CellTextTable.h"

#include <gtest/gtest.h>

namespace {

TEST(WordDescriptionTest, EveryKindOfWordInFull) {
    const struct {
        CaptureWord word;
        // Shown as seconds with six decimals, so 1041 becomes 0.001041. It is independent of an
        // idle word's own millisecond count.
        std::uint64_t microseconds;
        const char* cellText;
        // When CW_P and CW_F are both set, only P is listed; the mark text comes last.
        const char* expected;
    } cases[] = {
        {CW_DATA | CW_TXD | CW_CTS | CW_DTR | 0x41, 0, "A",
         "ワード 7 / 100  データ TXD  0x41 = 65 = 01000001 「A」  CTS=1 DTR=1 RTX=0 DSR=0 CDC=0  ≈0.000000 "
         "秒"},
        {CW_DATA | CW_P | CW_F | CW_RTX | CW_DSR | CW_CDC | CW_MARK | 0x0A, 1041, "LF",
         "ワード 7 / 100  データ RXD  0x0A = 10 = 00001010 「LF」  フラグ P  CTS=0 DTR=0 RTX=1 DSR=1 CDC=1  "
         "≈0.001041 秒  マーク"},
        {CW_DATA | CW_F | 0x81, 2, "a", // the display code's text is shown as it is
         "ワード 7 / 100  データ RXD  0x81 = 129 = 10000001 「a」  フラグ F  CTS=0 DTR=0 RTX=0 DSR=0 CDC=0  "
         "≈0.000002 秒"},
        {CW_IDLE | 16777215, 16778215000, "",
         "ワード 7 / 100  アイドル時間 16777.215 sec (4:39:37.215)  ≈16778.215000 秒"},
        {CW_IDLE | CW_MARK | 1000, 5, "", "ワード 7 / 100  アイドル時間 1000 msec  ≈0.000005 秒  マーク"},
        {0x00000041, 5, "", "ワード 7 / 100  種別なし 0x00000041  ≈0.000005 秒"},
    };
    for (const auto& c : cases) {
        // Position 7 of 100 is fixed, so rows differ only by word, time and cell text.
        EXPECT_EQ(DescribeWord(c.word, 7, 100, c.microseconds, QString::fromUtf8(c.cellText)),
                  QString::fromUtf8(c.expected))
            << std::hex << c.word;
    }
}

TEST(WordDescriptionTest, CellTextTablesMatchTheScreen) {
    EXPECT_EQ(CellTextTable(DisplayCodeOf(1))[0x0A], "0x a");
    // Non-ASCII entries are UTF-8 bytes; these three encode U+FF3C.
    EXPECT_EQ(CellTextTable(DisplayCodeOf(3))[0x5C], "\xEF\xBC\xBC");
    EXPECT_EQ(CellTextTable(DisplayCodeOf(4))[0xB1], "\xEF\xBD\xB1");
    EXPECT_EQ(CellTextTable(DisplayCodeOf(0))[0x80], "10000000");
    EXPECT_EQ(CellTextTable(DisplayCodeOf(9))[0x41], "");
}

} // namespace
