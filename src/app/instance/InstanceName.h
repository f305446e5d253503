#pragma once

#include <QString>

// The name one running copy goes by, for its lock, its hand-over socket and its journals: the program's
// name, and with --device the box's as given, so that a window per box runs beside the others while a
// second start for the same box hands over to its window. Characters other than ASCII letters, digits,
// '_' and '-' are written %XX (their UTF-8 bytes), so the name stays one plain file name part.
[[nodiscard]] QString InstanceName(const QString& programName, const QString& device);
