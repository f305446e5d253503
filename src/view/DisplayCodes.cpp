#include "view/DisplayCodes.h"

#include <string_view>

namespace {

// Two-letter names of 0x00 to 0x20, shared by ASCII and JIS8.
constexpr std::array<std::string_view, 0x21> kControlNames{
    "NU", "SH", "SX", "EX", "ET", "EQ", "AK", "BL", "BS", "HT", "LF", "VT", "FF", "CR", "SO", "SI", "DL",
    "D1", "D2", "D3", "D4", "NK", "SY", "EB", "CN", "EM", "SB", "EC", "FS", "GS", "RS", "US", "SP"};

// EBCDIC, row by row; one UTF-16 string per cell, "" for a byte without a character.
constexpr std::array<std::u16string_view, 256> kEbcdic{
    u"NU", u"SH", u"SX",     u"EX", u"PF", u"HT",     u"LC", u"DT",     u"GE",     u"S1", u"RT", u"VT",
    u"FF", u"CR", u"SO",     u"SI", u"DL", u"D1",     u"D2", u"D3",     u"RE",     u"NL", u"BS", u"PC",
    u"CN", u"EM", u"US",     u"C1", u"IF", u"IG",     u"RS", u"IB",     u"DS",     u"SS", u"FS", u"WS",
    u"BP", u"LF", u"EB",     u"EC", u"SA", u"SE",     u"SM", u"CP",     u"MA",     u"EQ", u"AK", u"BL",
    u"",   u"",   u"SY",     u"IR", u"PN", u"TN",     u"NS", u"ET",     u"S2",     u"IT", u"RF", u"C3",
    u"D4", u"NK", u"",       u"SB", u"SP", u"",       u"",   u"",       u"",       u"",   u"",   u"",
    u"",   u"",   u"\uFFE0", u".",  u"<",  u"(",      u"+",  u"|",      u"&",      u"",   u"",   u"",
    u"",   u"",   u"",       u"",   u"",   u"",       u"!",  u"$",      u"*",      u")",  u";",  u"\uFFE2",
    u"-",  u"/",  u"",       u"",   u"",   u"",       u"",   u"",       u"",       u"",   u"",   u",",
    u"%",  u"_",  u">",      u"?",  u"",   u"",       u"",   u"",       u"",       u"",   u"",   u"",
    u"",   u"",   u":",      u"#",  u"@",  u"'",      u"=",  u"\u309B", u"",       u"a",  u"b",  u"c",
    u"d",  u"e",  u"f",      u"g",  u"h",  u"i",      u"",   u"",       u"",       u"",   u"",   u"",
    u"",   u"j",  u"k",      u"l",  u"m",  u"n",      u"o",  u"p",      u"q",      u"r",  u"",   u"",
    u"",   u"",   u"",       u"",   u"",   u"\uFF5E", u"s",  u"t",      u"u",      u"v",  u"w",  u"x",
    u"y",  u"z",  u"",       u"",   u"",   u"",       u"",   u"",       u"",       u"",   u"",   u"",
    u"",   u"",   u"",       u"",   u"",   u"",       u"",   u"",       u"",       u"",   u"",   u"",
    u"{",  u"A",  u"B",      u"C",  u"D",  u"E",      u"F",  u"G",      u"H",      u"I",  u"",   u"",
    u"",   u"",   u"",       u"",   u"}",  u"J",      u"K",  u"L",      u"M",      u"N",  u"O",  u"P",
    u"Q",  u"R",  u"",       u"",   u"",   u"",       u"",   u"",       u"\uFF3C", u"",   u"S",  u"T",
    u"U",  u"V",  u"W",      u"X",  u"Y",  u"Z",      u"",   u"",       u"",       u"",   u"",   u"",
    u"0",  u"1",  u"2",      u"3",  u"4",  u"5",      u"6",  u"7",      u"8",      u"9",  u"",   u"",
    u"",   u"",   u"",       u""};

QString OneChar(char16_t c) {
    return QString(QChar(c));
}

// Cells of EBCDIK rows 8_ to B_ that hold no katakana.
bool IsKatakanaGap(int b) {
    return b == 0x80 || b == 0x8B || b == 0x9B || b == 0x9C || b == 0xA0 || b == 0xA1 || b == 0xAB ||
           (b >= 0xB0 && b <= 0xB9) || b >= 0xBE;
}

QString Binary(std::uint8_t byte) {
    QString text(8, QLatin1Char('0'));
    for (int bit = 0; bit < 8; ++bit) {
        if ((byte & (0x80 >> bit)) != 0) {
            text[bit] = QLatin1Char('1');
        }
    }
    return text;
}

// "%2x" after "0x": lower case, padded to two characters with a space.
QString Hexadecimal(std::uint8_t byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    QString text = QStringLiteral("0x");
    text += byte < 0x10 ? QLatin1Char(' ') : QLatin1Char(kDigits[byte >> 4]);
    text += QLatin1Char(kDigits[byte & 0x0F]);
    return text;
}

} // namespace

const CDisplayCodes::Tables& CDisplayCodes::SharedTables() {
    static const Tables tables = [] {
        Tables built;
        BuildTextTables(built);
        return built;
    }();
    return tables;
}

void CDisplayCodes::BuildTextTables(Tables& tables) {
    Table& ascii = tables.ascii;
    Table& jis8 = tables.jis8;
    Table& ebcdic = tables.ebcdic;
    Table& ebcdik = tables.ebcdik;
    for (int b = 0; b < 0x80; ++b) {
        QString text =
            b < 0x21 ? QString::fromLatin1(kControlNames[b].data(), 2) : OneChar(static_cast<char16_t>(b));
        ascii[b] = text;
        jis8[b] = text;
    }
    ascii[0x5C] = OneChar(u'\uFF3C');
    ascii[0x7E] = OneChar(u'\uFF5E');
    ascii[0x7F] = QStringLiteral("DT");
    jis8[0x7E] = OneChar(u'\uFFE3');
    jis8[0x7F] = QStringLiteral("DT");

    constexpr std::array<char16_t, 5> kJis8Punctuation{u'\u3002', u'\u300C', u'\u300D', u'\u3001', u'\u30FB'};
    for (int i = 0; i < 5; ++i) {
        jis8[0xA1 + i] = OneChar(kJis8Punctuation[i]);
    }
    for (int b = 0xA6; b <= 0xDD; ++b) {
        jis8[b] = OneChar(static_cast<char16_t>(0xFEC0 + b));
    }
    jis8[0xB0] = QStringLiteral("-");
    jis8[0xDE] = OneChar(u'\u309B');
    jis8[0xDF] = OneChar(u'\u309C');

    for (int b = 0; b < 256; ++b) {
        const std::u16string_view cell = kEbcdic[b];
        ebcdic[b] = QString(reinterpret_cast<const QChar*>(cell.data()), static_cast<qsizetype>(cell.size()));
        ebcdik[b] = ebcdic[b];
    }
    // EBCDIK replaces the lower-case rows with the halfwidth katakana in reading order.
    char16_t katakana = u'\uFF71';
    for (int b = 0x80; b < 0xC0; ++b) {
        ebcdik[b] = IsKatakanaGap(b) ? QString() : OneChar(katakana++);
    }
    ebcdik[0xA1] = OneChar(u'\uFF5E');
    ebcdik[0xBE] = OneChar(u'\u309B');
}

QString CDisplayCodes::CellText(DisplayCode code, std::uint8_t byte) const {
    switch (code) {
    case DisplayCode::Binary:
        return Binary(byte);
    case DisplayCode::Hexadecimal:
        return Hexadecimal(byte);
    case DisplayCode::Decimal:
        return QString::number(byte);
    case DisplayCode::Ascii:
        return m_tables.ascii[byte];
    case DisplayCode::Jis8:
        return m_tables.jis8[byte];
    case DisplayCode::Ebcdic:
        return m_tables.ebcdic[byte];
    case DisplayCode::Ebcdik:
        return m_tables.ebcdik[byte];
    }
    return {}; // a stored value that is no display code
}
