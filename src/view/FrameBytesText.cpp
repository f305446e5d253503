#include "view/FrameBytesText.h"

namespace {

bool IsCharacterCode(DisplayCode code) {
    return code == DisplayCode::Ascii || code == DisplayCode::Jis8 || code == DisplayCode::Ebcdic ||
           code == DisplayCode::Ebcdik;
}

} // namespace

QString FrameBytesText(const CDisplayCodes& codes, DisplayCode code, std::span<const std::uint8_t> bytes) {
    QString text;
    const std::size_t shown = std::min(bytes.size(), kFrameTextBytes);
    const bool characters = IsCharacterCode(code);
    for (std::size_t i = 0; i < shown; ++i) {
        const QString cell = codes.CellText(code, bytes[i]);
        if (!characters) {
            if (i > 0) {
                text += QLatin1Char(' ');
            }
            text += cell;
        } else if (cell.isEmpty()) {
            text += QChar(u'\u00B7');
        } else if (cell == QLatin1String("SP")) {
            text += QLatin1Char(' ');
        } else if (cell.size() == 1) {
            text += cell;
        } else {
            text += QChar(u'\u2039') + cell + QChar(u'\u203A');
        }
    }
    if (bytes.size() > shown) {
        text += QChar(u'\u2026');
    }
    return text;
}
