/*
 * Encodes the device's UTF-8 form byte by byte, so program "p" with device "A b" gives "p-A%20b";
 * an empty device gives the program name alone, without the dash.
 */
#include "app/instance/InstanceName.h"

QString InstanceName(const QString& programName, const QString& device) {
    if (device.isEmpty()) {
        return programName;
    }
    QString name = programName + u'-';
    for (const char byte : device.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-';
        name += plain ? QString(QChar(c)) : QStringLiteral("%%1").arg(c, 2, 16, QChar(u'0')).toUpper();
    }
    return name;
}
