/*
 * Ties the two records to a store that exists only after Load, so Save and SaveSoon do nothing
 * before it.
 */
#include "app/shell/CAppSettings.h"

#include <QTimer>

CAppSettings::CAppSettings() = default;

CAppSettings::~CAppSettings() = default;

void CAppSettings::Load() {
    m_store.emplace(CSettingsStore::DefaultPath(), CSettingsStore::CurrentBootId());
    m_store->Load(m_viewSetting);
    m_store->Load(m_monitorSetting);
}

void CAppSettings::Save() {
    // This write covers the delayed one.
    if (m_saveTimer) {
        m_saveTimer->stop();
    }
    if (m_store) {
        m_store->Save(m_viewSetting);
        m_store->Save(m_monitorSetting);
    }
}

void CAppSettings::SaveSoon() {
    if (!m_store) {
        return;
    }
    if (!m_saveTimer) {
        m_saveTimer = std::make_unique<QTimer>();
        m_saveTimer->setSingleShot(true);
        m_saveTimer->setInterval(kSaveDelayMs);
        QObject::connect(m_saveTimer.get(), &QTimer::timeout, [this] { Save(); });
    }
    // A running timer is not restarted: changes at 0 and 200 ms are both written at 300.
    if (!m_saveTimer->isActive()) {
        m_saveTimer->start();
    }
}
