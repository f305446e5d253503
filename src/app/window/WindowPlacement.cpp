/*
 * Stores a window's geometry as Qt's opaque byte array under one key of an INI file; Save and
 * Restore meet only if given the same path.
 */
#include "app/window/WindowPlacement.h"

#include <QByteArray>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

namespace {

const QString kKey = QStringLiteral("MainWindow/Geometry");

} // namespace

namespace window_placement {

QString DefaultPath(const QString& programName) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/korvathvantrel/") + programName + QStringLiteral("-window.conf");
}

void Save(const QWidget& window, const QString& path) {
    QSettings settings(path, QSettings::IniFormat);
    // The value is written out at the latest when `settings` is destroyed on return.
    settings.setValue(kKey, window.saveGeometry());
}

bool Restore(QWidget& window, const QString& path) {
    const QSettings settings(path, QSettings::IniFormat);
    // A missing file or key gives an empty array, so Restore returns false without touching the
    // window.
    const QByteArray geometry = settings.value(kKey).toByteArray();
    // restoreGeometry moves a window whose screen has gone onto the nearest one there is.
    return !geometry.isEmpty() && window.restoreGeometry(geometry);
}

} // namespace window_placement
