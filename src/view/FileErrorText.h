#pragma once

#include "capture/CaptureFile.h"

#include <QString>

// Why a file could not be opened, read or written, in the program's language: our own words for the
// causes users meet, the C library's text only for the rare others.
[[nodiscard]] QString FileErrorText(const FileResult& result);
// The same for a bare errno value.
[[nodiscard]] QString SystemErrorText(int error);
