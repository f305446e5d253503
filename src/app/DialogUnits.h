#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QFont;

// Converts dialog units, the layout unit of fixed dialogs, to pixels for a dialog font: a horizontal
// unit is a quarter of the font's average character width, a vertical unit an eighth of its height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    [[nodiscard]] int X(int units) const { return (units * m_baseWidth + 2) / 4; }
    [[nodiscard]] int Y(int units) const { return (units * m_baseHeight + 4) / 8; }
    [[nodiscard]] QSize Size(int width, int height) const { return {X(width), Y(height)}; }
    [[nodiscard]] QRect Rect(int x, int y, int width, int height) const {
        return {QPoint(X(x), Y(y)), Size(width, height)};
    }

private:
    int m_baseWidth;
    int m_baseHeight;
};
