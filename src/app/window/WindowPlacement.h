#pragma once

#include <QString>

class QWidget;

// Where the main window was, how large and whether maximized, kept per user in an INI file beside the
// recent-file list, so that a restart opens it as it was left. A place on a screen that no longer exists
// is brought onto one that does; an unreadable file leaves the window as it is.
namespace window_placement {

// The file of the program named `programName` under the user's config directory.
[[nodiscard]] QString DefaultPath(const QString& programName);
void Save(const QWidget& window, const QString& path);
// False when nothing usable was stored.
bool Restore(QWidget& window, const QString& path);

} // namespace window_placement
