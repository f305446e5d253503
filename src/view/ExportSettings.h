#pragma once

#include "capture/CMonitorSetting.h"
#include "capture/CViewSetting.h"
#include "capture/CaptureExport.h"
#include "capture/IFrameExport.h"
#include "decode/FrameFilter.h"
#include "decode/FramingOptions.h"

#include <memory>
#include <optional>

// What an export takes from the settings in force: the display code's cell texts, the grid's layout
// (Cols, idle times, lanes) and the line timing for the estimated times; and, where the format is written
// frame by frame, the framing rule: `framing` (its timing taken from the settings) where the format allows
// one, gap framing for the frames CSV when none is given; with `filter`, only the frames it passes. Options()
// point into the plan, which must outlive them; their range is the whole capture until the caller sets it.
class ExportPlan {
public:
    ExportPlan(ExportFormat format, const CViewSetting& viewSetting, const CMonitorSetting& monitorSetting,
               std::optional<FramingOptions> framing = std::nullopt,
               std::optional<FrameFilter> filter = std::nullopt);
    ExportPlan(const ExportPlan&) = delete;
    ExportPlan& operator=(const ExportPlan&) = delete;

    [[nodiscard]] ExportOptions Options() const;

private:
    ExportFormat m_format;
    CellTexts m_texts;
    TextLayout m_layout;
    LineTiming m_timing;
    std::unique_ptr<IFrameExport> m_frames;
};
