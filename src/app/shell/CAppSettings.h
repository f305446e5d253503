#pragma once

#include "capture/CMonitorSetting.h"
#include "capture/CSettingsStore.h"
#include "capture/CViewSetting.h"

#include <optional>

// The settings records of the program and their store: loaded once at the start and saved once at
// the end, shared by the window, --print and --export.
class CAppSettings {
public:
    CAppSettings() = default;
    CAppSettings(const CAppSettings&) = delete;
    CAppSettings& operator=(const CAppSettings&) = delete;

    // Reads the records from the user's store (its place as the environment says now).
    void Load();
    // Writes them back, only after Load: a start that never loaded them (refused as a second copy) or
    // a batch job never overwrites what the running program keeps.
    void Save() const;
    [[nodiscard]] bool Loaded() const { return m_store.has_value(); }

    CViewSetting m_viewSetting;
    CMonitorSetting m_monitorSetting;
    CFramesSetting m_framesSetting;

private:
    std::optional<CSettingsStore> m_store;
};
