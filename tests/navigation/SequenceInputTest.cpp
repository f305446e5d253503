/*
 * Checks by table how a typed entry becomes the bytes to look for, once as hexadecimal digits and
 * once as text with backslash escapes. A refused entry comes back as nullopt, and an empty entry
 * counts as refused instead of giving an empty vector. Comparing whole optionals lets one line
 * check accepted and refused rows alike.
 */
#include "navigation/SequenceInput.h"

#include "navigation/ByteSequence.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using Bytes = std::optional<std::vector<std::uint8_t>>;

// A lone digit is a byte when separators set it apart, so " d, a " gives 0D 0A, while the unbroken
// "0D0" is refused for its odd digit.
TEST(SequenceInputTest, HexadecimalEntries) {
    const struct {
        const char16_t* text;
        Bytes expected;
    } cases[] = {
        {u"0D 0A", std::vector<std::uint8_t>{0x0D, 0x0A}},
        {u"0d0a", std::vector<std::uint8_t>{0x0D, 0x0A}},
        {u" d, a ", std::vector<std::uint8_t>{0x0D, 0x0A}},
        {u"ff FF 00", std::vector<std::uint8_t>{0xFF, 0xFF, 0x00}},
        {u"", std::nullopt},
        {u"   ", std::nullopt},
        {u"0D0", std::nullopt},
        {u"0G", std::nullopt},
        {u"0x0D", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseHexSequence(QString::fromUtf16(c.text)), c.expected)
            << QString::fromUtf16(c.text).toStdString();
    }
    // Each repeat is one byte, so the limit itself is accepted and one byte more is refused.
    EXPECT_TRUE(ParseHexSequence(QString(QStringLiteral("41 ")).repeated(kMostSequenceBytes)));
    EXPECT_FALSE(ParseHexSequence(QString(QStringLiteral("41 ")).repeated(kMostSequenceBytes + 1)));
}

// An escape that is not complete stays as typed: `\x4` lacks its second digit and gives three
// bytes. U+FF71 becomes 0xB1, and U+00E9 keeps its value as 0xE9.
TEST(SequenceInputTest, TextEntries) {
    const struct {
        const char16_t* text;
        Bytes expected;
    } cases[] = {
        {u"OK", std::vector<std::uint8_t>{'O', 'K'}},
        {u"AT\\r\\n", std::vector<std::uint8_t>{'A', 'T', '\r', '\n'}},
        {u"\\t\\\\\\x1b\\xFF", std::vector<std::uint8_t>{'\t', '\\', 0x1B, 0xFF}},
        {u"\\q\\x4", std::vector<std::uint8_t>{'\\', 'q', '\\', 'x', '4'}}, // no escape: the characters
        {u"\u00E9", std::vector<std::uint8_t>{0xE9}},
        {u"\uFF71\uFF9F", std::vector<std::uint8_t>{0xB1, 0xDF}}, // half-width katakana as JIS8
        {u"\u3042", std::nullopt},                                // no one-byte code
        {u"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseTextSequence(QString::fromUtf16(c.text)), c.expected)
            << QString::fromUtf16(c.text).toStdString();
    }
}

} // namespace
