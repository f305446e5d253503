#include "view/ExportSettings.h"

#include "view/CellTextTable.h"

ExportPlan::ExportPlan(ExportFormat format, const CViewSetting& viewSetting,
                       const CMonitorSetting& monitorSetting)
    : m_format(format), m_texts(CellTextTable(DisplayCodeOf(viewSetting.ViewText))),
      m_layout(TextLayout::FromSetting(viewSetting)), m_timing(LineTiming::FromSetting(monitorSetting)) {}

ExportOptions ExportPlan::Options() const {
    ExportOptions options;
    options.format = m_format;
    options.range = {0, ~std::uint64_t{0}};
    options.timing = m_timing;
    options.texts = &m_texts;
    options.layout = m_layout;
    return options;
}
