#include "capture/CaptureWord.h"

#include "capture/ControlLines.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(CaptureWordTest, DecodesTheReceivedTxdDataWord) {
    const CaptureWord w = 0x02803041;
    EXPECT_TRUE(IsDataWord(w));
    EXPECT_FALSE(IsIdleWord(w));
    EXPECT_TRUE(IsTxd(w));
    EXPECT_EQ(DataByte(w), 0x41);
    EXPECT_EQ(LineState(w, ControlLine::Cts), 1);
    EXPECT_EQ(LineState(w, ControlLine::Dtr), 1);
    EXPECT_EQ(LineState(w, ControlLine::Rtx), 0);
    EXPECT_EQ(LineState(w, ControlLine::Dsr), 0);
    EXPECT_EQ(LineState(w, ControlLine::Cdc), 0);
    EXPECT_EQ(FlagLetter(w), nullptr);
    EXPECT_FALSE(IsMarked(w));
}

TEST(CaptureWordTest, FlagLetterPrefersP) {
    struct Case {
        CaptureWord word;
        const char* letter;
    };
    const Case cases[] = {
        {CW_DATA, nullptr},
        {CW_DATA | CW_F, "F"},
        {CW_DATA | CW_P, "P"},
        {CW_DATA | CW_P | CW_F, "P"},
    };
    for (const Case& c : cases) {
        const char* got = FlagLetter(c.word);
        if (c.letter == nullptr) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_STREQ(got, c.letter);
        }
    }
}

TEST(CaptureWordTest, IdleTimeText) {
    struct Case {
        CaptureWord word;
        const char* text;
    };
    const Case cases[] = {
        {CW_IDLE | 0, "0\nmsec"},
        {CW_IDLE | 999, "999\nmsec"},
        {0x040003E8, "1000\nmsec"},
        {0x040003E9, "1.001\nsec"},
        {0x04FFFFFF, "16777.215\nsec"},
        {0xF4FFFFFF, "16777.215\nsec"}, // bits above the time carry no meaning
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IdleTimeText(c.word), c.text) << std::hex << c.word;
    }
}

TEST(CaptureWordTest, BothKindFlagsMakeADataWordThatIsAlsoIdle) {
    const CaptureWord w = 0x06000041;
    EXPECT_TRUE(IsDataWord(w));
    EXPECT_TRUE(IsIdleWord(w));
    EXPECT_FALSE(IsTxd(w));
    EXPECT_EQ(DataByte(w), 0x41);
    EXPECT_TRUE(TakesColumn(w));
    EXPECT_FALSE(TakesColumn(0x00000041));
}

TEST(CaptureWordTest, MarkChangesOnlyBit28) {
    for (const CaptureWord w : {0x00000000u, 0xFFFFFFFFu & ~CW_MARK, 0xE9A5F1C3u, 0x02803041u}) {
        const CaptureWord marked = WithMark(w);
        EXPECT_TRUE(IsMarked(marked));
        EXPECT_EQ(marked & ~CW_MARK, w & ~CW_MARK);
        EXPECT_EQ(WithoutMark(marked), w & ~CW_MARK);
        EXPECT_EQ(WithoutMark(WithMark(w & ~CW_MARK)), w & ~CW_MARK);
    }
}

} // namespace
