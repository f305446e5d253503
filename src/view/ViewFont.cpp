#include "view/ViewFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

QFont MakeViewFont(int points) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpiY = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    QFont font(QString::fromLatin1(kViewFontFamily));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * dpiY / 72.0))));
    return font;
}

void InstallFontSubstitutions() {
    // Proportional faces first: the Windows faces they stand in for are proportional too.
    static const QStringList kCandidates{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                         QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP")};
    const QStringList installed = QFontDatabase::families();
    QStringList found;
    for (const QString& family : kCandidates) {
        if (installed.contains(family)) {
            found << family;
        }
    }
    if (found.isEmpty()) {
        return;
    }
    for (const char* face : {kViewFontFamily, "MS Shell Dlg", "MS Shell Dlg 2"}) {
        QFont::insertSubstitutions(QString::fromLatin1(face), found);
    }
}
