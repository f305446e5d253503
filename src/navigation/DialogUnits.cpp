#include "navigation/DialogUnits.h"

#include <QFontMetrics>
#include <cmath>

namespace {

constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kAlphabetLength = 52;

// units * base / divisor, rounded to the nearest pixel.
[[nodiscard]] int Scale(int units, int base, int divisor) {
    return static_cast<int>(std::lround(static_cast<double>(units) * base / divisor));
}

} // namespace

CDialogUnits::CDialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    m_baseWidth = static_cast<int>(std::lround(
        static_cast<double>(metrics.horizontalAdvance(QString::fromUtf16(kAlphabet))) / kAlphabetLength));
    m_baseHeight = metrics.height();
}

int CDialogUnits::X(int units) const {
    return Scale(units, m_baseWidth, 4);
}

int CDialogUnits::Y(int units) const {
    return Scale(units, m_baseHeight, 8);
}

QRect CDialogUnits::Rect(int x, int y, int width, int height) const {
    return {X(x), Y(y), X(width), Y(height)};
}

QFont CDialogUnits::DialogFont() {
    QFont font(QStringLiteral("MS Shell Dlg"));
    font.setPointSize(8);
    return font;
}
