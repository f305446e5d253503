#pragma once

#include "capture/CFramesSetting.h"
#include "decode/FramingOptions.h"

#include <optional>

// The framing rule the frames pane's settings hold (none for なし); values out of range read as none,
// a gap out of range as the default, a terminator of no or more than three bytes as CR LF.
[[nodiscard]] std::optional<FramingOptions> FramingOf(const CFramesSetting& setting);
// Stores `framing` into the settings; a terminator longer than three bytes is stored as CR LF.
void StoreFraming(const std::optional<FramingOptions>& framing, CFramesSetting& setting);
