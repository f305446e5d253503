/*
 * Walks down from the home folder one level at a time, creating or checking each folder before
 * going deeper, then puts the link in the last one. Helpers report failure as a translated message
 * and success as an empty string, so the first message ends the walk and becomes the result's
 * error. Folders made before a failure stay in place.
 */
#include "app/shell/ExtcapLink.h"

#include "app/shell/PrivatePlaceText.h"
#include "capture/PlacedLink.h"
#include "capture/PrivateDirectory.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes `path` a folder of the user's own when nothing is there; checks it when something is.
QString EnsureOwnFolder(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link with no target counts as present and no
    // mkdir is tried over it.
    if (::lstat(name.constData(), &info) != 0) {
        if (errno != ENOENT) {
            return QCoreApplication::translate("ExtcapLink", "%1 を調べられません: %2")
                .arg(path, ErrorText(errno));
        }
        // EEXIST is accepted because another process may create the entry after the lstat above;
        // the checks below then judge whatever is there.
        if (::mkdir(name.constData(), 0755) != 0 && errno != EEXIST) {
            return QCoreApplication::translate("ExtcapLink", "フォルダー %1 を作れません: %2")
                .arg(path, ErrorText(errno));
        }
        if (::lstat(name.constData(), &info) != 0) {
            return QCoreApplication::translate("ExtcapLink", "%1 を調べられません: %2")
                .arg(path, ErrorText(errno));
        }
    }
    if (S_ISLNK(info.st_mode)) {
        if (info.st_uid != ::geteuid()) {
            return QCoreApplication::translate("ExtcapLink",
                                               "%1 は他のユーザーのシンボリックリンクなので、たどりません。")
                .arg(path);
        }
        // Overwrites the link's own data with its target's, so the final check judges the real
        // folder. A dangling link ends here with an error.
        if (::stat(name.constData(), &info) != 0) {
            return QCoreApplication::translate("ExtcapLink", "%1 を調べられません: %2")
                .arg(path, ErrorText(errno));
        }
    }
    const DirectoryFault fault = PrivateDirectoryFault(info);
    return fault == DirectoryFault::None ? QString() : DirectoryFaultText(path, fault);
}

} // namespace

// InstallExtcapLink builds this same path from its parts, so the two must change together.
QString UserExtcapDirectory(const QString& home) {
    return home + QStringLiteral("/.local/lib/wireshark/extcap");
}

ExtcapLinkResult InstallExtcapLink(const QString& extcapProgram, const QString& home) {
    ExtcapLinkResult result;
    if (::access(QFile::encodeName(extcapProgram).constData(), X_OK) != 0) {
        result.error = QCoreApplication::translate("ExtcapLink", "%1 がありません (%2)。")
                           .arg(extcapProgram, ErrorText(errno));
        return result;
    }
    QString folder = home;
    // Parents come first because mkdir makes only one level.
    for (const char* part : {"/.local", "/lib", "/wireshark", "/extcap"}) {
        folder += QLatin1String(part);
        if (const QString error = EnsureOwnFolder(folder); !error.isEmpty()) {
            result.error = error;
            return result;
        }
    }
    const QString link = folder + QStringLiteral("/vantrel-extcap");
    const int error =
        PlaceLink(QFile::encodeName(extcapProgram).toStdString(), QFile::encodeName(link).toStdString());
    // PlaceLink returns an errno value, with 0 for success.
    if (error == EEXIST) {
        result.error = QCoreApplication::translate(
                           "ExtcapLink", "%1 にはリンクではないファイルがあるので、置き換えません。")
                           .arg(link);
    } else if (error != 0) {
        result.error = QCoreApplication::translate("ExtcapLink", "%1 にリンクを置けません: %2")
                           .arg(link, ErrorText(error));
    } else {
        result.link = link;
    }
    return result;
}
