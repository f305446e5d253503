#include "view/CDisplayOptions.h"

#include "capture/CVantrelDoc.h"
#include "capture/ControlLines.h"
#include "capture/RowLayoutOptions.h"

CDisplayOptions::CDisplayOptions(CViewSetting& setting, CVantrelDoc& doc, QObject* parent)
    : QObject(parent), m_setting(setting), m_doc(doc) {}

void CDisplayOptions::SetViewText(DisplayCode code) {
    m_setting.ViewText = ViewTextOf(code);
    emit changed();
}

void CDisplayOptions::Toggle(std::int32_t& flag) {
    flag = CViewSetting::Toggled(flag);
    emit changed();
}

void CDisplayOptions::ToggleIdleTime() {
    m_setting.IdleTime = CViewSetting::Toggled(m_setting.IdleTime);
    m_doc.RebuildRows(RowLayoutOptions::Of(m_setting));
    emit changed();
}

void CDisplayOptions::ToggleLineStatus() {
    Toggle(m_setting.LineStatus);
}

void CDisplayOptions::ToggleLine(ControlLine line) {
    Toggle(m_setting.*LineInfo(line).field);
}

void CDisplayOptions::ToggleNewScroll() {
    Toggle(m_setting.NewScroll);
}

void CDisplayOptions::ToggleOverview() {
    Toggle(m_setting.Overview);
}

void CDisplayOptions::Apply() {
    m_doc.RebuildRows(RowLayoutOptions::Of(m_setting));
    emit changed();
}
