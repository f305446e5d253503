#pragma once

#include "capture/CMonitorSetting.h"
#include "capture/CSettingsStore.h"
#include "capture/CViewSetting.h"

#include <memory>
#include <optional>

class QTimer;

// The two settings records of the program and their store: loaded once at the start, written again
// shortly after each change (a burst of changes is written once) and at the end, so that a run that never
// ends cleanly keeps what was chosen in it. Shared by the window, --print and --export.
class CAppSettings {
public:
    // Changes within this much of the first one are written together.
    static constexpr int kSaveDelayMs = 300;

    CAppSettings();
    ~CAppSettings();
    CAppSettings(const CAppSettings&) = delete;
    CAppSettings& operator=(const CAppSettings&) = delete;

    // Reads both records from the user's store (its place as the environment says now).
    void Load();
    // Writes both back, only after Load: a start that never loaded them (refused as a second copy) or
    // a batch job never overwrites what the running program keeps. A write that was waiting is done.
    void Save();
    // A record was changed: written within kSaveDelayMs by the event loop (only after Load, as Save).
    void SaveSoon();
    [[nodiscard]] bool Loaded() const { return m_store.has_value(); }

    CViewSetting m_viewSetting;
    CMonitorSetting m_monitorSetting;

private:
    std::optional<CSettingsStore> m_store;
    std::unique_ptr<QTimer> m_saveTimer; // made by the first SaveSoon: batch jobs run without a loop
};
