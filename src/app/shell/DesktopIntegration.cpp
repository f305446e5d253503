#include "app/shell/DesktopIntegration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes `content` unless the file already holds it. False with `error` set when it cannot be written.
bool WriteIfDifferent(const QString& path, const QByteArray& content, DesktopInstallResult& result) {
    if (QFileInfo::exists(path) && ReadAll(path) == content) {
        return true;
    }
    QSaveFile file(path);
    const bool written = QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
                         file.write(content) == content.size() && file.commit();
    if (!written) {
        result.error = QCoreApplication::translate("DesktopIntegration", "%1 に書き込めませんでした。%2")
                           .arg(path, file.errorString());
        return false;
    }
    result.written.append(path);
    return true;
}

// Whether `path` holds a character that no Exec line can carry as it is: a line break would start a key
// of its own, and the other control characters are not allowed in a desktop file's values.
bool HoldsControlCharacter(const QString& path) {
    return std::any_of(path.begin(), path.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// `path` with each control character shown as "\xNN", for a message on one line.
QString Printable(const QString& path) {
    QString shown;
    for (const QChar c : path) {
        shown += c.unicode() < 0x20 || c.unicode() == 0x7f
                     ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                     : QString(c);
    }
    return shown;
}

// The program as one argument of an Exec line: quoted when it holds anything but plain characters,
// with the quoting rules of the desktop entry format: inside the quotes '"', '`', '$' and '\' take a
// backslash, a literal '%' is written "%%" (a single one starts a field code), and the value's own
// string escaping doubles every backslash once more.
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
        if (c == u'%') {
            quoted += u'%';
        }
    }
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

void RunIfPresent(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (!program.isEmpty()) {
        QProcess::execute(program, arguments);
    }
}

} // namespace

QString DesktopEntryFor(const QString& executablePath) {
    if (HoldsControlCharacter(executablePath)) {
        return {};
    }
    QString entry = QString::fromUtf8(ReadAll(QStringLiteral(":/vantrel.desktop")));
    entry.replace(QStringLiteral("\nExec=vantrel "),
                  u'\n' + QStringLiteral("Exec=") + ExecProgram(executablePath) + u' ');
    return entry;
}

DesktopInstallResult InstallDesktopIntegration(const QString& executablePath, const QString& dataDirectory) {
    // The resources live in a static library; this keeps the linker from dropping them.
    Q_INIT_RESOURCE(vantrel);
    DesktopInstallResult result;
    if (HoldsControlCharacter(executablePath)) {
        result.error = QCoreApplication::translate(
                           "DesktopIntegration",
                           "プログラムのパスに改行などの制御文字が含まれているため、登録できません: %1")
                           .arg(Printable(executablePath));
        return result;
    }
    const QString applications = dataDirectory + QStringLiteral("/applications");
    std::vector<std::pair<QString, QByteArray>> files{
        {applications + QStringLiteral("/vantrel.desktop"), DesktopEntryFor(executablePath).toUtf8()},
        {dataDirectory + QStringLiteral("/mime/packages/vantrel.xml"),
         ReadAll(QStringLiteral(":/vantrel-mime.xml"))},
        {dataDirectory + QStringLiteral("/icons/hicolor/scalable/apps/vantrel.svg"),
         ReadAll(QStringLiteral(":/icons/vantrel.svg"))},
    };
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QByteArray png = ReadAll(QStringLiteral(":/icons/vantrel-%1.png").arg(size));
        const QString dir = dataDirectory + QStringLiteral("/icons/hicolor/%1x%1/").arg(size);
        files.emplace_back(dir + QStringLiteral("apps/vantrel.png"), png);
        files.emplace_back(dir + QStringLiteral("mimetypes/application-x-vantrel-capture.png"), png);
    }
    for (const auto& [path, content] : files) {
        if (!WriteIfDifferent(path, content, result)) {
            return result;
        }
    }
    if (result.written.contains(files[1].first)) {
        RunIfPresent(QStringLiteral("update-mime-database"), {dataDirectory + QStringLiteral("/mime")});
    }
    if (result.written.contains(files[0].first)) {
        RunIfPresent(QStringLiteral("update-desktop-database"), {applications});
    }
    return result;
}
