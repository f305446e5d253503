/*
 * Keeps the settings records as named 32-bit values in one text file that counts only for the boot
 * it was written in. Load reads and parses the file and copies the values it finds into the
 * record; Save reads it the same way, lays the record's fields over the result and writes
 * everything back through an atomic replace. Both walk the record's kStoreOrder table, so one pair
 * of templates serves every record type. Nothing is cached between calls: each one starts from the
 * file as it is then.
 */
#include "capture/CSettingsStore.h"

#include "capture/CAtomicFile.h"
#include "capture/HomeDirectory.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr const char* kBootIdKey = "boot_id";
constexpr const char* kDwordPrefix = "dword:";

// Strips carriage returns too, so a file with CRLF line ends reads the same.
std::string_view Trim(std::string_view s) {
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) {
        return {};
    }
    const auto end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

bool ParseDword(std::string_view text, std::uint32_t* value) {
    const std::string_view prefix = kDwordPrefix;
    // Exactly eight digits must follow the prefix, which also means the shifts below fill the 32
    // bits and never push a digit out. "dword:00002580" gives 0x2580 = 9600; "dword:2580" is
    // refused, and *value is then left untouched.
    if (text.size() != prefix.size() + 8 || text.substr(0, prefix.size()) != prefix) {
        return false;
    }
    std::uint32_t v = 0;
    for (std::size_t i = prefix.size(); i < text.size(); ++i) {
        const char c = text[i];
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return false;
        }
        v = (v << 4) | static_cast<std::uint32_t>(digit);
    }
    *value = v;
    return true;
}

// The text of a regular file of at most `limit` bytes; nothing for anything else. Opened without
// blocking, so that a named pipe cannot hold the caller.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    std::optional<std::string> text;
    // The check is made on the open descriptor, not on the path, so the file that was checked is
    // the one that is read.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= limit) {
        // In chunks, not into a buffer of the limit's size: the files are small (those in /proc even report
        // size 0), and zeroing a mebibyte for each read cost more than everything else here.
        std::string buffer;
        buffer.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), limit) + 1);
        char chunk[4096];
        // One byte more than allowed tells a file that grew since fstat.
        while (buffer.size() <= limit) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
        if (buffer.size() <= limit) {
            text = std::move(buffer);
        }
    }
    ::close(fd);
    return text;
}

// The boot moment in seconds since 1970: the "btime" line of the system's statistics, else the clock
// minus the time since boot (counting suspended time, as the boot moment does).
std::int64_t BootMoment(const std::string& statFile) {
    // Statistics longer than the limit count as unreadable, and the clocks below take over.
    if (const auto stat = ReadSmallFile(statFile, CSettingsStore::kMaxKeyBytes)) {
        std::istringstream in(*stat);
        for (std::string line; std::getline(in, line);) {
            long long seconds = 0;
            if (std::sscanf(line.c_str(), "btime %lld", &seconds) == 1 && seconds > 0) {
                return seconds;
            }
        }
    }
    timespec now{};
    timespec sinceBoot{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
    std::int64_t seconds = now.tv_sec - sinceBoot.tv_sec;
    // Borrows a second when the fractions call for it, so the result is rounded down: 1000.2 s
    // minus 300.7 s is 699.5 s, where the whole seconds alone would give 700 and the borrow makes
    // it 699.
    if (now.tv_nsec < sinceBoot.tv_nsec) {
        --seconds;
    }
    return seconds;
}

// Creates the directories of `path` that do not exist yet, private to the user.
void MakeParents(const std::string& path) {
    // Starts after the leading slash and stops at the last one: "/a/b/key" makes "/a" and "/a/b"
    // but not "key". The results of mkdir are ignored because a directory that is already there
    // fails as well; WriteKey goes by whether the file itself can be opened.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    }
}

} // namespace

CSettingsStore::CSettingsStore(std::string path, std::string bootId, int (*syncFile)(int fd))
    : m_path(std::move(path)), m_bootId(std::move(bootId)), m_syncFile(syncFile) {}

std::string CSettingsStore::DefaultPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // Only an absolute path is taken. An unset, empty or relative variable falls back to the home
    // directory, so the key's place never depends on the working directory.
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        base = HomeDirectory() + "/.config";
    }
    return base + "/vantrel/registry";
}

std::string CSettingsStore::CurrentBootId() {
    return CurrentBootId(BootSources{});
}

std::string CSettingsStore::CurrentBootId(const BootSources& sources) {
    if (const auto id = ReadSmallFile(sources.bootIdFile, kMaxKeyBytes)) {
        // Only the first line counts, without its line end, because ParseKey compares the id with
        // a trimmed value. A blank line falls through to the boot moment.
        const std::string trimmed(Trim(std::string_view(*id).substr(0, id->find('\n'))));
        if (!trimmed.empty()) {
            return trimmed;
        }
    }
    return "btime:" + std::to_string(BootMoment(sources.statFile));
}

std::map<std::string, std::uint32_t> CSettingsStore::ParseKey(const std::string& text,
                                                              const std::string& bootId) {
    std::map<std::string, std::uint32_t> values;
    std::string_view fileBootId;
    bool haveBootId = false;
    // Views into the text, not copies: the key is read at every start and for every setting saved.
    for (std::string_view rest = text; !rest.empty();) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        // The last line may have no line end; the smaller of the two lengths keeps the removal
        // within the text.
        rest.remove_prefix(std::min(line.size() + 1, rest.size()));
        // The first '=' splits the line, so a value may contain more of them.
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            continue;
        }
        const std::string_view name = Trim(line.substr(0, eq));
        const std::string_view value = Trim(line.substr(eq + 1));
        if (name == kBootIdKey) {
            fileBootId = value;
            haveBootId = true;
            continue;
        }
        std::uint32_t v = 0;
        if (!name.empty() && ParseDword(value, &v)) {
            // When a name appears twice, the later line wins.
            values[std::string(name)] = v;
        }
    }
    // A key of an earlier boot no longer exists.
    if (!haveBootId || fileBootId != bootId) {
        values.clear();
    }
    return values;
}

std::map<std::string, std::uint32_t> CSettingsStore::ReadKey() const {
    const auto text = ReadSmallFile(m_path, kMaxKeyBytes);
    return text ? ParseKey(*text, m_bootId) : std::map<std::string, std::uint32_t>{};
}

bool CSettingsStore::WriteKey(const std::map<std::string, std::uint32_t>& values) const {
    std::string text = std::string(kBootIdKey) + "=" + m_bootId + "\n";
    for (const auto& [name, value] : values) {
        char hex[16];
        // Padded to the eight digits ParseDword insists on: 8 is written as 00000008.
        std::snprintf(hex, sizeof hex, "%08x", value);
        text += name + "=" + kDwordPrefix + hex + "\n";
    }
    // Needed before Open at the first save, when the settings directory may not exist yet.
    MakeParents(m_path);
    CAtomicFile file(m_path, AtomicFileOptions{0600, m_syncFile});
    if (!file.Open().ok) {
        return false;
    }
    file.Append(text);
    return file.Commit().ok;
}

template <typename Record> void CSettingsStore::LoadRecord(Record& record) const {
    const auto values = ReadKey();
    for (const auto& field : Record::kStoreOrder) {
        const auto it = values.find(field.name);
        if (it != values.end()) {
            // The cast back undoes the one in SaveRecord: -1 is stored as ffffffff and returns as
            // -1.
            record.*field.member = static_cast<std::int32_t>(it->second);
        }
    }
}

template <typename Record> bool CSettingsStore::SaveRecord(const Record& record) const {
    // Read first so that the other records' values survive the replace. After a restart the old
    // key reads as empty, so the first save writes this record's fields alone, under the new boot
    // id. All records share one set of names: a field name used by two of them would share one
    // value.
    auto values = ReadKey();
    for (const auto& field : Record::kStoreOrder) {
        values[field.name] = static_cast<std::uint32_t>(record.*field.member);
    }
    return WriteKey(values);
}

// These overloads are what instantiates the private templates. A further record type needs its own
// Load and Save here and a kStoreOrder of names and 32-bit members.
void CSettingsStore::Load(CViewSetting& setting) const {
    LoadRecord(setting);
}
void CSettingsStore::Load(CMonitorSetting& setting) const {
    LoadRecord(setting);
}
bool CSettingsStore::Save(const CViewSetting& setting) const {
    return SaveRecord(setting);
}
bool CSettingsStore::Save(const CMonitorSetting& setting) const {
    return SaveRecord(setting);
}
void CSettingsStore::Load(CFramesSetting& setting) const {
    LoadRecord(setting);
}
bool CSettingsStore::Save(const CFramesSetting& setting) const {
    return SaveRecord(setting);
}
