#pragma once

#include "capture/CJournalDirectory.h"
#include "capture/PrivateDirectory.h"

#include <QString>

// Why the directory `path` is not used, as the user reads it (one sentence).
[[nodiscard]] QString DirectoryFaultText(const QString& path, DirectoryFault fault);
// Why a journal left in the journal directory is not offered (one sentence).
[[nodiscard]] QString JournalRefusalText(const RefusedJournal& refused);
