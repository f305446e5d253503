#include "view/CellTextTable.h"

#include "view/DisplayCodes.h"

CellTexts CellTextTable(DisplayCode code) {
    const CDisplayCodes codes;
    CellTexts texts;
    for (unsigned b = 0; b < texts.size(); ++b) {
        texts[b] = codes.CellText(code, static_cast<std::uint8_t>(b)).toStdString();
    }
    return texts;
}
