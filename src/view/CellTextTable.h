#pragma once

#include "capture/CaptureExport.h"
#include "view/DisplayCode.h"

// The cell texts of all 256 byte values in display code `code`, as UTF-8 for the exporters and the
// copied row (empty texts for a value that is no display code, as on screen).
[[nodiscard]] CellTexts CellTextTable(DisplayCode code);
