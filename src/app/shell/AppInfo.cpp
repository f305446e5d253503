/*
 * Adds one PNG resource per pixel size, from 16 to 256.
 */
#include "app/shell/AppInfo.h"

QIcon AppIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/vantrel-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}
