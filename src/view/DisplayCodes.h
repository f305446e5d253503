#pragma once

#include "view/DisplayCode.h"

#include <QString>
#include <array>
#include <cstdint>

// Cell texts of a data byte in each display code. The four character codes are looked up in tables
// built once; a byte without a character in a code has the empty text.
class CDisplayCodes {
public:
    CDisplayCodes() { BuildTextTables(); }
    CDisplayCodes(const CDisplayCodes&) = delete;
    CDisplayCodes& operator=(const CDisplayCodes&) = delete;

    // The text of `byte` under display code `code`; empty for a value that is no display code.
    [[nodiscard]] QString CellText(DisplayCode code, std::uint8_t byte) const;

private:
    void BuildTextTables();

    using Table = std::array<QString, 256>;
    Table m_asciiText;
    Table m_jis8Text;
    Table m_ebcdicText;
    Table m_ebcdikText;
};
