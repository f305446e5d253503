#pragma once

#include <QFont>
#include <QRect>

// Dialog layouts are given in dialog units: a quarter of the dialog font's average character width
// horizontally, an eighth of its height vertically.
class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);

    [[nodiscard]] int X(int units) const;
    [[nodiscard]] int Y(int units) const;
    [[nodiscard]] QRect Rect(int x, int y, int width, int height) const;

    // The font of every dialog, "MS Shell Dlg" at 8 points; the application substitutes an installed face.
    [[nodiscard]] static QFont DialogFont();

private:
    int m_baseWidth;
    int m_baseHeight;
};
