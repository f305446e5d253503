#pragma once

#include <QString>

// Registers the program for the current user: the launcher (with open and print actions), the
// capture file type *.vtr and the icons under $XDG_DATA_HOME. Files are written only when their
// content differs; the desktop databases are updated only then, by their tools if installed, without
// waiting for them. Returns whether anything was written.
bool RegisterDesktopIntegration(const QString& executablePath);

// The launcher text for `executablePath` (its Exec lines run that program).
[[nodiscard]] QString DesktopEntryFor(const QString& executablePath);
