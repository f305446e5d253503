// Any file content as the settings key: parsed as a plain reference reads the format, loaded into both
// records, saved and read back.
#include "capture/CMonitorSetting.h"
#include "capture/CSettingsStore.h"
#include "capture/CViewSetting.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr const char* kBootId = "0b4c7e2a-fuzz";

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// A private directory on tmpfs where one exists, so that the fsync of every save costs nothing.
const std::string& KeyPath() {
    static const std::string path = [] {
        std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/vantrel-fuzz-XXXXXX"
                                                                        : "/tmp/vantrel-fuzz-XXXXXX";
        Require(::mkdtemp(pattern.data()) != nullptr, "temporary directory");
        static const std::string dir = pattern;
        std::atexit([] { std::filesystem::remove_all(dir); });
        return dir + "/registry";
    }();
    return path;
}

// The key format read the plain way: lines end at '\n'; a line is "name = value" split at its first '=',
// both sides without surrounding blanks (space, tab, carriage return); a value is "dword:" and exactly
// eight hexadecimal digits, the last line of a name counts; "boot_id" names the boot, its last line
// counts, and a key without the running boot's id is empty.
std::map<std::string, std::uint32_t> ReferenceParse(const std::string& text, const std::string& bootId) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    const auto strip = [&](std::string_view s) {
        while (!s.empty() && isBlank(s.front())) {
            s.remove_prefix(1);
        }
        while (!s.empty() && isBlank(s.back())) {
            s.remove_suffix(1);
        }
        return s;
    };
    const auto hexDigit = [](char c) -> int {
        const char* digits = "0123456789abcdef";
        const char lower = (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
        for (int d = 0; d < 16; ++d) {
            if (digits[d] == lower) {
                return d;
            }
        }
        return -1;
    };
    std::map<std::string, std::uint32_t> values;
    std::optional<std::string> fileBoot;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            continue;
        }
        const std::string_view name = strip(line.substr(0, eq));
        const std::string_view value = strip(line.substr(eq + 1));
        if (name == "boot_id") {
            fileBoot = std::string(value);
            continue;
        }
        if (name.empty() || value.size() != 14 || value.substr(0, 6) != "dword:") {
            continue;
        }
        std::uint64_t number = 0;
        bool hex = true;
        for (const char c : value.substr(6)) {
            const int d = hexDigit(c);
            hex = hex && d >= 0;
            number = number * 16 + static_cast<std::uint64_t>(d < 0 ? 0 : d);
        }
        if (hex) {
            values[std::string(name)] = static_cast<std::uint32_t>(number);
        }
    }
    return fileBoot == bootId ? values : std::map<std::string, std::uint32_t>{};
}

template <typename Record>
void ExpectLoaded(const Record& record, const std::map<std::string, std::uint32_t>& values) {
    const Record defaults;
    for (const auto& field : Record::kStoreOrder) {
        const auto it = values.find(field.name);
        const std::int32_t want =
            it != values.end() ? static_cast<std::int32_t>(it->second) : defaults.*field.member;
        Require(record.*field.member == want, "a stored value is taken unchanged, a missing one not at all");
    }
}

template <typename Record> void Overlay(const Record& record, std::map<std::string, std::uint32_t>& values) {
    for (const auto& field : Record::kStoreOrder) {
        values[field.name] = static_cast<std::uint32_t>(record.*field.member);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = CSettingsStore::ParseKey(text, kBootId);
    Require(parsed == ReferenceParse(text, kBootId), "the parser reads the key as the format says");
    for (const auto& [name, value] : parsed) {
        Require(!name.empty() && name.find_first_of("=\n") == std::string::npos, "value names are one line");
    }
    Require(CSettingsStore::ParseKey(text, std::string(kBootId) + "x").empty() || parsed.empty(),
            "a key is read under one boot id only");

    const std::string& path = KeyPath();
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        Require(fd >= 0, "open");
        Require(::write(fd, data, size) == static_cast<ssize_t>(size), "write");
        ::close(fd);
    }
    const CSettingsStore store(path, kBootId);
    // A file larger than a key can sensibly be is not read at all.
    const auto held = size <= CSettingsStore::kMaxKeyBytes ? parsed : std::map<std::string, std::uint32_t>{};
    Require(store.ReadKey() == held, "the file reads as its text parses");

    CViewSetting view;
    CMonitorSetting monitor;
    store.Load(view);
    store.Load(monitor);
    ExpectLoaded(view, held);
    ExpectLoaded(monitor, held);

    // Saving writes both records and keeps every other value of the key exactly.
    Require(store.Save(view) && store.Save(monitor), "save");
    auto expected = held;
    Overlay(view, expected);
    Overlay(monitor, expected);
    Require(store.ReadKey() == expected, "a saved key reads back as written");

    CViewSetting viewAgain;
    CMonitorSetting monitorAgain;
    store.Load(viewAgain);
    store.Load(monitorAgain);
    ExpectLoaded(viewAgain, expected);
    ExpectLoaded(monitorAgain, expected);
    return 0;
}
