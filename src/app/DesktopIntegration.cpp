#include "app/DesktopIntegration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes `content` unless the file already holds it; true when written.
bool WriteIfDifferent(const QString& path, const QByteArray& content) {
    if (QFileInfo::exists(path) && ReadAll(path) == content) {
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

// The program as one argument of an Exec line: quoted when it holds anything but plain characters.
QString ExecProgram(const QString& path) {
    static const QString plain = QStringLiteral("/._-+");
    const bool simple = std::all_of(path.begin(), path.end(),
                                    [](QChar c) { return c.isLetterOrNumber() || plain.contains(c); });
    if (simple) {
        return path;
    }
    QString quoted;
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
    }
    // The desktop file's own string escaping doubles every backslash again.
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

void RunIfPresent(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (!program.isEmpty()) {
        QProcess::startDetached(program, arguments);
    }
}

} // namespace

QString DesktopEntryFor(const QString& executablePath) {
    QString entry = QString::fromUtf8(ReadAll(QStringLiteral(":/vantrel.desktop")));
    entry.replace(QStringLiteral("\nExec=vantrel "),
                  u'\n' + QStringLiteral("Exec=") + ExecProgram(executablePath) + u' ');
    return entry;
}

bool RegisterDesktopIntegration(const QString& executablePath) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) {
        return false;
    }
    const QString applications = data + QStringLiteral("/applications");
    const bool launcher = WriteIfDifferent(applications + QStringLiteral("/vantrel.desktop"),
                                           DesktopEntryFor(executablePath).toUtf8());
    const bool type = WriteIfDifferent(data + QStringLiteral("/mime/packages/vantrel.xml"),
                                       ReadAll(QStringLiteral(":/vantrel-mime.xml")));
    bool icons = false;
    for (const int size : {48, 256}) {
        const QByteArray png = ReadAll(QStringLiteral(":/icons/vantrel-%1.png").arg(size));
        const QString dir = data + QStringLiteral("/icons/hicolor/%1x%1/").arg(size);
        icons |= WriteIfDifferent(dir + QStringLiteral("apps/vantrel.png"), png);
        icons |= WriteIfDifferent(dir + QStringLiteral("mimetypes/application-x-vantrel-capture.png"), png);
    }
    if (type) {
        RunIfPresent(QStringLiteral("update-mime-database"), {data + QStringLiteral("/mime")});
    }
    if (launcher) {
        RunIfPresent(QStringLiteral("update-desktop-database"), {applications});
    }
    return launcher || type || icons;
}
