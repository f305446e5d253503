#pragma once

#include "view/DisplayCode.h"

#include <QString>
#include <array>
#include <cstdint>

// Cell texts of a data byte in each display code. The four character codes are looked up in tables
// built once; a byte without a character in a code has the empty text.
class CDisplayCodes {
public:
    CDisplayCodes() : m_tables(SharedTables()) {}
    CDisplayCodes(const CDisplayCodes&) = delete;
    CDisplayCodes& operator=(const CDisplayCodes&) = delete;

    // The text of `byte` under display code `code`; empty for a value that is no display code.
    [[nodiscard]] QString CellText(DisplayCode code, std::uint8_t byte) const;

private:
    using Table = std::array<QString, 256>;
    struct Tables {
        Table ascii;
        Table jis8;
        Table ebcdic;
        Table ebcdik;
    };
    // One set for the whole program: the view, the status bar and the frames each hold a CDisplayCodes.
    static const Tables& SharedTables();
    static void BuildTextTables(Tables& tables);

    const Tables& m_tables;
};
