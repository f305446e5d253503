#include "navigation/InputCheck.h"

#include <gtest/gtest.h>

namespace {

const QString kDecimal = QString::fromUtf8(kDecimalInputMessage);
const QString kHex = QString::fromUtf8(kHexInputMessage);

TEST(InputCheck, MessagesAreTheProgramsTexts) {
    EXPECT_EQ(kDecimal, QStringLiteral("0 ～ 255 の整数を入力してください。"));
    EXPECT_EQ(kHex, QStringLiteral("00 ～ FF の16進数を入力してください。"));
    EXPECT_EQ(InputErrorCaption(), QStringLiteral("入力エラー"));
}

TEST(InputCheck, Decimal) {
    const struct {
        const char* text;
        InputVerdict verdict;
    } cases[] = {
        {"256", InputVerdict::RefuseFocusEdit},
        {"25a", InputVerdict::RefuseFocusEdit},
        {" 7", InputVerdict::RefuseFocusEdit},
        {"-1", InputVerdict::RefuseFocusEdit},
        {"1000", InputVerdict::RefuseKeepFocus},
        {"0001", InputVerdict::RefuseKeepFocus},
        {"0", InputVerdict::Accept},
        {"255", InputVerdict::Accept},
        {"007", InputVerdict::Accept},
        {"", InputVerdict::Accept},
    };
    for (const auto& c : cases) {
        const InputCheck check = CheckDecimalInput(c.text);
        EXPECT_EQ(check.verdict, c.verdict) << c.text;
        EXPECT_EQ(check.message, c.verdict == InputVerdict::Accept ? QString() : kDecimal) << c.text;
    }
    EXPECT_EQ(CheckDecimalInput(QString::fromUtf16(u"\uFF11")).verdict,
              InputVerdict::RefuseFocusEdit); // full-width 1
}

TEST(InputCheck, Hexadecimal) {
    const struct {
        const char* text;
        InputVerdict verdict;
    } cases[] = {
        {"1G", InputVerdict::RefuseKeepFocus}, {"0x", InputVerdict::RefuseKeepFocus},
        {" f", InputVerdict::RefuseKeepFocus}, {"100", InputVerdict::RefuseFocusEdit},
        {"ff", InputVerdict::Accept},          {"FF", InputVerdict::Accept},
        {"0", InputVerdict::Accept},           {"", InputVerdict::Accept},
    };
    for (const auto& c : cases) {
        const InputCheck check = CheckHexInput(c.text);
        EXPECT_EQ(check.verdict, c.verdict) << c.text;
        EXPECT_EQ(check.message, c.verdict == InputVerdict::Accept ? QString() : kHex) << c.text;
    }
}

} // namespace
