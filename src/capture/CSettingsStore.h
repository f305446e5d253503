#pragma once

#include "capture/CFramesSetting.h"
#include "capture/CMonitorSetting.h"
#include "capture/CViewSetting.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unistd.h>

// The per-user settings key: one 32-bit value per field name in a text file, stamped with the boot id
// so that the key is gone after the machine restarts. A missing, unreadable or foreign-boot file reads
// as an empty key, and so does anything but a regular file of at most kMaxKeyBytes (reading never
// waits); lines that cannot be read are ignored. Every save replaces the file atomically
// (mode 0600). Values are taken and stored unchanged, without range checks.
class CSettingsStore {
public:
    static constexpr std::size_t kMaxKeyBytes = std::size_t{1} << 20;

    // Where the running system tells which boot it is in.
    struct BootSources {
        std::string bootIdFile = "/proc/sys/kernel/random/boot_id";
        std::string statFile = "/proc/stat";
    };

    // syncFile flushes a written key to disk before it replaces the old one (tests put in one that fails).
    CSettingsStore(std::string path, std::string bootId, int (*syncFile)(int fd) = ::fsync);

    // Fields whose value is stored take it; the others keep theirs.
    void Load(CViewSetting& setting) const;
    void Load(CMonitorSetting& setting) const;
    void Load(CFramesSetting& setting) const;
    // Writes the record's values into the key, keeping the key's other values. False when the file
    // could not be written.
    bool Save(const CViewSetting& setting) const;
    bool Save(const CMonitorSetting& setting) const;
    bool Save(const CFramesSetting& setting) const;

    // The values of the key as stored now.
    [[nodiscard]] std::map<std::string, std::uint32_t> ReadKey() const;

    // $XDG_CONFIG_HOME/vantrel/registry, or ~/.config/vantrel/registry with the home directory from
    // $HOME or, where that is not set, from the password database.
    [[nodiscard]] static std::string DefaultPath();
    // The running system's boot id; where it cannot be read, the moment of the boot ("btime:" and the
    // seconds since 1970), from the system's statistics or else from the clocks, which a restart changes
    // just the same.
    [[nodiscard]] static std::string CurrentBootId();
    [[nodiscard]] static std::string CurrentBootId(const BootSources& sources);
    // Parses the key file's text; values of another boot are dropped.
    [[nodiscard]] static std::map<std::string, std::uint32_t> ParseKey(const std::string& text,
                                                                       const std::string& bootId);

private:
    bool WriteKey(const std::map<std::string, std::uint32_t>& values) const;
    template <typename Record> void LoadRecord(Record& record) const;
    template <typename Record> bool SaveRecord(const Record& record) const;

    std::string m_path;
    std::string m_bootId;
    int (*m_syncFile)(int fd);
};
