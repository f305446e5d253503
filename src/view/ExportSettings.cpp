#include "view/ExportSettings.h"

#include "capture/ExportFormats.h"
#include "decode/CFrameExport.h"
#include "view/CellTextTable.h"

ExportPlan::ExportPlan(ExportFormat format, const CViewSetting& viewSetting,
                       const CMonitorSetting& monitorSetting, std::optional<FramingOptions> framing,
                       std::optional<FrameFilter> filter)
    : m_format(format), m_texts(CellTextTable(DisplayCodeOf(viewSetting.ViewText))),
      m_layout(TextLayout::FromSetting(viewSetting)), m_timing(LineTiming::FromSetting(monitorSetting)) {
    const ExportFraming framed = ExportFormatOf(format).framing;
    if (framed == ExportFraming::Required && !framing) {
        framing.emplace();
    }
    if (framed != ExportFraming::None && framing) {
        framing->timing = m_timing;
        m_frames = std::make_unique<CFrameExport>(*framing, std::move(filter));
    }
}

ExportOptions ExportPlan::Options() const {
    ExportOptions options;
    options.format = m_format;
    options.range = {0, ~std::uint64_t{0}};
    options.timing = m_timing;
    options.texts = &m_texts;
    options.layout = m_layout;
    options.frames = m_frames.get();
    return options;
}
