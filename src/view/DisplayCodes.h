#pragma once

#include <QString>
#include <array>
#include <cstdint>

// Cell texts of a data byte in the seven display codes: 0 binary, 1 hexadecimal, 2 decimal, 3 ASCII,
// 4 JIS8, 5 EBCDIC, 6 EBCDIK. The four character codes are looked up in tables built once; a byte
// without a character in a code has the empty text.
class CDisplayCodes {
public:
    CDisplayCodes() { BuildTextTables(); }
    CDisplayCodes(const CDisplayCodes&) = delete;
    CDisplayCodes& operator=(const CDisplayCodes&) = delete;

    // The text of `byte` under display code `viewText`; empty for a code outside 0 to 6.
    [[nodiscard]] QString CellText(int viewText, std::uint8_t byte) const;

private:
    void BuildTextTables();

    using Table = std::array<QString, 256>;
    Table m_asciiText;
    Table m_jis8Text;
    Table m_ebcdicText;
    Table m_ebcdikText;
};
