#pragma once

#include <QString>
#include <QStringList>

// What --install-desktop-entry did: the files written (those already up to date are left alone), or
// why it stopped.
struct DesktopInstallResult {
    QStringList written;
    QString error;
};

// Registers the program at `executablePath` for the current user under `dataDirectory` (normally
// $XDG_DATA_HOME): the launcher (with open and print actions), the capture file type *.vtr and the
// icons, as the package installs them for everyone. The desktop's databases are updated by their tools
// where installed. Only on the user's request: the program never writes there by itself.
[[nodiscard]] DesktopInstallResult InstallDesktopIntegration(const QString& executablePath,
                                                             const QString& dataDirectory);

// The launcher text for `executablePath` (its Exec lines run that program); empty when the path holds a
// control character (a line break, a tab, ...), which no Exec line can carry.
[[nodiscard]] QString DesktopEntryFor(const QString& executablePath);
