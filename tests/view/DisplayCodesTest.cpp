#include "view/DisplayCodes.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

enum Code { Binary = 0, Hex = 1, Decimal = 2, Ascii = 3, Jis8 = 4, Ebcdic = 5, Ebcdik = 6 };

struct Entry {
    int code;
    int byte;
    std::u16string text;
};

QString Q(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

class DisplayCodesTest : public ::testing::Test {
protected:
    CDisplayCodes m_codes;
};

TEST_F(DisplayCodesTest, SpecialEntriesOfEveryCode) {
    const Entry cases[] = {
        // Control names shared by ASCII and JIS8.
        {Ascii, 0x00, u"NU"},
        {Ascii, 0x0A, u"LF"},
        {Ascii, 0x0D, u"CR"},
        {Ascii, 0x1B, u"EC"},
        {Ascii, 0x1F, u"US"},
        {Ascii, 0x20, u"SP"},
        {Ascii, 0x7F, u"DT"},
        {Jis8, 0x00, u"NU"},
        {Jis8, 0x20, u"SP"},
        {Jis8, 0x7F, u"DT"},
        {Jis8, 0x15, u"NK"},
        // Printable characters and the two code-specific exceptions.
        {Ascii, 0x21, u"!"},
        {Ascii, 0x41, u"A"},
        {Ascii, 0x7D, u"}"},
        {Ascii, 0x5C, u"\uFF3C"},
        {Ascii, 0x7E, u"\uFF5E"},
        {Jis8, 0x5C, u"\\"},
        {Jis8, 0x7E, u"\uFFE3"},
        {Jis8, 0x41, u"A"},
        // Empty entries.
        {Ascii, 0x80, u""},
        {Ascii, 0xFF, u""},
        {Jis8, 0x80, u""},
        {Jis8, 0xA0, u""},
        {Jis8, 0xE0, u""},
        {Jis8, 0xFF, u""},
        {Ebcdic, 0x41, u""},
        {Ebcdic, 0x30, u""},
        {Ebcdic, 0xB5, u""},
        {Ebcdik, 0xBF, u""},
        {Ebcdik, 0x80, u""},
        {Ebcdik, 0x8B, u""},
        {Ebcdik, 0x9C, u""},
        {Ebcdik, 0xB9, u""},
        // JIS8 punctuation, katakana and sound marks.
        {Jis8, 0xA1, u"\u3002"},
        {Jis8, 0xA2, u"\u300C"},
        {Jis8, 0xA3, u"\u300D"},
        {Jis8, 0xA4, u"\u3001"},
        {Jis8, 0xA5, u"\u30FB"},
        {Jis8, 0xA6, u"\uFF66"},
        {Jis8, 0xAF, u"\uFF6F"},
        {Jis8, 0xB0, u"-"},
        {Jis8, 0xB1, u"\uFF71"},
        {Jis8, 0xDD, u"\uFF9D"},
        {Jis8, 0xDE, u"\u309B"},
        {Jis8, 0xDF, u"\u309C"},
        // EBCDIC names and characters outside ASCII.
        {Ebcdic, 0x00, u"NU"},
        {Ebcdic, 0x07, u"DT"},
        {Ebcdic, 0x15, u"NL"},
        {Ebcdic, 0x25, u"LF"},
        {Ebcdic, 0x3F, u"SB"},
        {Ebcdic, 0x40, u"SP"},
        {Ebcdic, 0x4A, u"\uFFE0"},
        {Ebcdic, 0x4F, u"|"},
        {Ebcdic, 0x5F, u"\uFFE2"},
        {Ebcdic, 0x7C, u"@"},
        {Ebcdic, 0x7F, u"\u309B"},
        {Ebcdic, 0xA1, u"\uFF5E"},
        {Ebcdic, 0xE0, u"\uFF3C"},
        {Ebcdic, 0x81, u"a"},
        {Ebcdic, 0xA9, u"z"},
        {Ebcdic, 0xC0, u"{"},
        {Ebcdic, 0xC1, u"A"},
        {Ebcdic, 0xD0, u"}"},
        {Ebcdic, 0xE9, u"Z"},
        {Ebcdic, 0xF0, u"0"},
        {Ebcdic, 0xF9, u"9"},
        {Ebcdic, 0x6B, u","},
        {Ebcdic, 0x7D, u"'"},
        // EBCDIK katakana rows.
        {Ebcdik, 0x81, u"\uFF71"},
        {Ebcdik, 0x8A, u"\uFF7A"},
        {Ebcdik, 0x8C, u"\uFF7B"},
        {Ebcdik, 0x90, u"\uFF7F"},
        {Ebcdik, 0x9D, u"\uFF8A"},
        {Ebcdik, 0xA1, u"\uFF5E"},
        {Ebcdik, 0xA2, u"\uFF8D"},
        {Ebcdik, 0xBA, u"\uFF9A"},
        {Ebcdik, 0xBD, u"\uFF9D"},
        {Ebcdik, 0xBE, u"\u309B"},
        {Ebcdik, 0xC1, u"A"},
        {Ebcdik, 0xF0, u"0"},
        {Ebcdik, 0x40, u"SP"},
        {Ebcdik, 0x07, u"DT"},
        // Numeric codes.
        {Binary, 0x01, u"00000001"},
        {Binary, 0x80, u"10000000"},
        {Binary, 0x41, u"01000001"},
        {Hex, 0x00, u"0x 0"},
        {Hex, 0x0A, u"0x a"},
        {Hex, 0x10, u"0x10"},
        {Hex, 0xAB, u"0xab"},
        {Hex, 0xFF, u"0xff"},
        {Decimal, 0x00, u"0"},
        {Decimal, 0x07, u"7"},
        {Decimal, 0xFF, u"255"},
    };
    for (const Entry& c : cases) {
        EXPECT_EQ(m_codes.CellText(DisplayCodeOf(c.code), static_cast<std::uint8_t>(c.byte)), Q(c.text))
            << "code " << c.code << " byte 0x" << std::hex << c.byte;
    }
}

TEST_F(DisplayCodesTest, CodesOutsideTheSevenGiveNoText) {
    for (const int code : {-1, 7, 8, 100}) {
        for (int b = 0; b < 256; ++b) {
            EXPECT_TRUE(m_codes.CellText(DisplayCodeOf(code), static_cast<std::uint8_t>(b)).isEmpty())
                << code << " " << b;
        }
    }
}

TEST_F(DisplayCodesTest, NumericTextsReadBackAsTheirByte) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const QString binary = m_codes.CellText(DisplayCodeOf(Binary), byte);
        EXPECT_EQ(binary.size(), 8);
        EXPECT_EQ(binary.toInt(nullptr, 2), b);
        const QString hex = m_codes.CellText(DisplayCodeOf(Hex), byte);
        EXPECT_EQ(hex.size(), 4);
        EXPECT_TRUE(hex.startsWith(QStringLiteral("0x")));
        EXPECT_EQ(hex, hex.toLower());
        EXPECT_EQ(hex.mid(2).trimmed().toInt(nullptr, 16), b);
        const QString decimal = m_codes.CellText(DisplayCodeOf(Decimal), byte);
        EXPECT_EQ(decimal, QString::number(b));
    }
}

// Properties every table keeps over all 256 byte values.
TEST_F(DisplayCodesTest, CharacterTablesHoldShortTexts) {
    for (const int code : {Ascii, Jis8, Ebcdic, Ebcdik}) {
        for (int b = 0; b < 256; ++b) {
            const QString text = m_codes.CellText(DisplayCodeOf(code), static_cast<std::uint8_t>(b));
            EXPECT_LE(text.size(), 2) << code << " " << b;
            if (text.size() == 2) {
                EXPECT_TRUE(text[0].isUpper() && (text[1].isUpper() || text[1].isDigit()))
                    << code << " " << b;
            }
        }
    }
}

TEST_F(DisplayCodesTest, TablesAgreeWhereTheirCodesAgree) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        if (b < 0x80 && b != 0x5C && b != 0x7E) {
            EXPECT_EQ(m_codes.CellText(DisplayCodeOf(Ascii), byte),
                      m_codes.CellText(DisplayCodeOf(Jis8), byte))
                << b;
        }
        if (b >= 0x21 && b < 0x7F && b != 0x5C && b != 0x7E) {
            EXPECT_EQ(m_codes.CellText(DisplayCodeOf(Ascii), byte), QString(QChar(b))) << b;
        }
        if (b >= 0x80) {
            EXPECT_TRUE(m_codes.CellText(DisplayCodeOf(Ascii), byte).isEmpty()) << b;
        }
        if (b < 0x80 || b >= 0xC0) {
            EXPECT_EQ(m_codes.CellText(DisplayCodeOf(Ebcdic), byte),
                      m_codes.CellText(DisplayCodeOf(Ebcdik), byte))
                << b;
        }
    }
}

TEST_F(DisplayCodesTest, EbcdikHasEveryHalfwidthKatakanaOnceInOrder) {
    char16_t expected = u'\uFF71';
    for (int b = 0x80; b < 0xC0; ++b) {
        const QString text = m_codes.CellText(DisplayCodeOf(Ebcdik), static_cast<std::uint8_t>(b));
        if (text.size() == 1 && text[0].unicode() >= 0xFF71 && text[0].unicode() <= 0xFF9D) {
            EXPECT_EQ(text[0].unicode(), expected) << std::hex << b;
            ++expected;
        }
    }
    EXPECT_EQ(expected, u'\uFF9E');
}

} // namespace
