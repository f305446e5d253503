#pragma once

#include "capture/CMonitorSetting.h"
#include "capture/CViewSetting.h"

#include <cstdint>
#include <map>
#include <string>

// The per-user settings key: one 32-bit value per field name in a text file, stamped with the boot id
// so that the key is gone after the machine restarts. A missing, unreadable or foreign-boot file reads
// as an empty key; lines that cannot be read are ignored. Every save replaces the file atomically
// (mode 0600). Values are taken and stored unchanged, without range checks.
class CSettingsStore {
public:
    CSettingsStore(std::string path, std::string bootId);

    // Fields whose value is stored take it; the others keep theirs.
    void Load(CViewSetting& setting) const;
    void Load(CMonitorSetting& setting) const;
    // Writes the record's values into the key, keeping the key's other values. False when the file
    // could not be written.
    bool Save(const CViewSetting& setting) const;
    bool Save(const CMonitorSetting& setting) const;

    // The values of the key as stored now.
    [[nodiscard]] std::map<std::string, std::uint32_t> ReadKey() const;

    // $XDG_CONFIG_HOME/vantrel/registry, or ~/.config/vantrel/registry.
    [[nodiscard]] static std::string DefaultPath();
    // The running system's boot id, or empty when the system does not tell.
    [[nodiscard]] static std::string CurrentBootId();
    // Parses the key file's text; values of another boot are dropped.
    [[nodiscard]] static std::map<std::string, std::uint32_t> ParseKey(const std::string& text,
                                                                       const std::string& bootId);

private:
    bool WriteKey(const std::map<std::string, std::uint32_t>& values) const;
    template <typename Record> void LoadRecord(Record& record) const;
    template <typename Record> bool SaveRecord(const Record& record) const;

    std::string m_path;
    std::string m_bootId;
};
