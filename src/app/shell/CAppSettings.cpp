#include "app/shell/CAppSettings.h"

void CAppSettings::Load() {
    m_store.emplace(CSettingsStore::DefaultPath(), CSettingsStore::CurrentBootId());
    m_store->Load(m_viewSetting);
    m_store->Load(m_monitorSetting);
    m_store->Load(m_framesSetting);
}

void CAppSettings::Save() const {
    if (m_store) {
        m_store->Save(m_viewSetting);
        m_store->Save(m_monitorSetting);
        m_store->Save(m_framesSetting);
    }
}
