#include "view/ViewFont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

QFont MakeViewFont(int points) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpiY = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    QFont font;
    const QStringList subs = QFont::substitutes(QString::fromLatin1(kViewFontFamily));
    font.setFamilies(subs.isEmpty() ? QStringList{QString::fromLatin1(kViewFontFamily)} : subs);
    font.setHintingPreference(QFont::PreferNoHinting);
    if (!subs.isEmpty()) {
        font.setStyleStrategy(QFont::NoFontMerging);
    }
    // In floating point, so that no point size overflows the pixel count.
    font.setPixelSize(static_cast<int>(std::lround(std::clamp(points * dpiY / 72.0, 1.0, 1e6))));
    return font;
}

ViewMetrics MeasureViewMetrics(const QPaintDevice* device, int points, const CViewSetting& setting,
                               const CellPadding& pad) {
    const QFontMetrics fm(MakeViewFont(points), device);
    const QString rowHeaderSample = QString::fromLatin1(kRowHeaderSample);
    return CalcMetrics(QSize(fm.horizontalAdvance(rowHeaderSample), fm.height()),
                       fm.horizontalAdvance(QString::fromLatin1(CellSample(DisplayCodeOf(setting.ViewText)))),
                       LaneCount(setting), pad);
}

int ScreenFontPoints(int fontSize) {
    return std::clamp(fontSize, 1, kMaxScreenFontPoints);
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
