#include "TempDir.h"
#include "capture/CSettingsStore.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.ok()); }

    void WriteFile(const std::string& text) const {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }
    struct Loaded {
        CViewSetting view;
        CMonitorSetting monitor;
    };
    // Both kinds of settings as a store of the file with boot id `boot` gives them.
    [[nodiscard]] Loaded LoadBoth(const char* boot) const {
        CSettingsStore s(path, boot);
        Loaded loaded;
        s.Load(loaded.view);
        s.Load(loaded.monitor);
        return loaded;
    }
    std::string ReadFile() const {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TempDir temp;
    const fs::path& dir = temp.path();
    std::string path = temp / "vantrel/registry";
};

TEST_F(SettingsStoreTest, EmptyKeyKeepsTheDefaults) {
    const auto [view, monitor] = LoadBoth("boot-1");
    EXPECT_EQ(view.Cols, 16);
    EXPECT_EQ(view.FontSize, 9);
    EXPECT_EQ(view.ViewText, 3);
    EXPECT_EQ(view.NewScroll, 0);
    EXPECT_EQ(view.IdleTime, 1);
    EXPECT_EQ(view.LineStatus, 0);
    EXPECT_EQ(view.Cts + view.Dtr + view.Rtx + view.Dsr + view.Cdc, 0);
    EXPECT_EQ(monitor.BaudRate, 9600);
    EXPECT_EQ(monitor.DataLegth, 8);
    EXPECT_EQ(monitor.Parity, 0);
    EXPECT_EQ(monitor.StopBits, 1);
}

TEST_F(SettingsStoreTest, SavedValuesComeBackUnchangedWithAllFifteenNames) {
    CSettingsStore s(path, "boot-1");
    CViewSetting view;
    CMonitorSetting monitor;
    view.Cols = -2147483647 - 1;
    view.FontSize = 2147483647;
    view.ViewText = -1;
    view.Cdc = 65536;
    monitor.BaudRate = 31250;
    monitor.DataLegth = 7;
    ASSERT_TRUE(s.Save(view));
    ASSERT_TRUE(s.Save(monitor));

    const auto key = s.ReadKey();
    EXPECT_EQ(key.size(), 16u);
    for (const char* name :
         {"Cols", "FontSize", "ViewText", "NewScroll", "IdleTime", "LineStatus", "Cts", "Dtr", "Rtx", "Dsr",
          "Cdc", "Overview", "BaudRate", "DataLegth", "Parity", "StopBits"}) {
        EXPECT_EQ(key.count(name), 1u) << name;
    }

    CViewSetting view2;
    CMonitorSetting monitor2;
    s.Load(view2);
    s.Load(monitor2);
    EXPECT_EQ(view2.Cols, view.Cols);
    EXPECT_EQ(view2.FontSize, view.FontSize);
    EXPECT_EQ(view2.ViewText, -1);
    EXPECT_EQ(view2.Cdc, 65536);
    EXPECT_EQ(monitor2.BaudRate, 31250);
    EXPECT_EQ(monitor2.DataLegth, 7);
}

// A new key and a key that someone made readable to others are both written private.
TEST_F(SettingsStoreTest, FileIsPrivate) {
    CSettingsStore s(path, "boot-1");
    ASSERT_TRUE(s.Save(CViewSetting{}));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ASSERT_TRUE(s.Save(CMonitorSetting{}));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsStoreTest, KeyOfAnotherBootIsGone) {
    CSettingsStore before(path, "boot-1");
    CViewSetting view;
    view.Cols = 32;
    ASSERT_TRUE(before.Save(view));

    CSettingsStore after(path, "boot-2");
    CViewSetting loaded;
    after.Load(loaded);
    EXPECT_EQ(loaded.Cols, 16);
    // The next save replaces the old key.
    CMonitorSetting monitor;
    ASSERT_TRUE(after.Save(monitor));
    EXPECT_EQ(after.ReadKey().count("Cols"), 0u);
}

TEST_F(SettingsStoreTest, OnlyExactNamesAndReadableLinesCount) {
    WriteFile("boot_id=b\n"
              "Cols=dword:00000020\n"
              "DataLength=dword:00000007\n"
              "datalegth=dword:00000007\n"
              "FontSize=dword:12\n"
              "ViewText=sz:4\n"
              "garbage line\n"
              "=dword:00000001\n"
              "IdleTime=dword:FFFFFFFF\n");
    const auto [view, monitor] = LoadBoth("b");
    EXPECT_EQ(view.Cols, 32);
    EXPECT_EQ(view.FontSize, 9);
    EXPECT_EQ(view.ViewText, 3);
    EXPECT_EQ(view.IdleTime, -1);
    EXPECT_EQ(monitor.DataLegth, 8);
}

TEST_F(SettingsStoreTest, UnwritableKeyKeepsFieldsAndReportsFailure) {
    fs::create_directories(path); // a directory where the file should be
    CSettingsStore s(path, "b");
    CViewSetting view;
    view.Cols = 8;
    s.Load(view);
    EXPECT_EQ(view.Cols, 8);
    EXPECT_FALSE(s.Save(view));
}

TEST_F(SettingsStoreTest, DefaultPathFollowsXdgConfigHome) {
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string savedConfig = oldConfig != nullptr ? oldConfig : "";
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    ::setenv("XDG_CONFIG_HOME", "/x/cfg", 1);
    EXPECT_EQ(CSettingsStore::DefaultPath(), "/x/cfg/vantrel/registry");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(CSettingsStore::DefaultPath(), "/home/u/.config/vantrel/registry");
    ::setenv("HOME", savedHome.c_str(), 1);
    if (oldConfig != nullptr) {
        ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_FALSE(CSettingsStore::CurrentBootId().empty());
}

// Environment variables set or unset for one test, restored afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        const char* old = std::getenv(name);
        if (old != nullptr) {
            m_old = old;
        }
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST_F(SettingsStoreTest, WithoutHomeTheKeyLivesInTheHomeOfThePasswordDatabase) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const std::string expected = std::string(entry->pw_dir) + "/.config/vantrel/registry";
    const ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    for (const char* home : {static_cast<const char*>(nullptr), ""}) {
        const ScopedEnv unset("HOME", home);
        EXPECT_EQ(CSettingsStore::DefaultPath(), expected) << (home == nullptr ? "unset" : "empty");
    }
}

// Where the boot id cannot be read, the boot moment stands in for it: still a different value after a
// restart, never an empty one that would match every boot.
TEST_F(SettingsStoreTest, BootMomentStandsInForAMissingBootId) {
    fs::create_directories(dir / "proc");
    const std::string bootId = (dir / "proc" / "boot_id").string();
    const std::string stat = (dir / "proc" / "stat").string();
    const std::string missing = (dir / "proc" / "missing").string();
    std::ofstream(bootId) << "0b4c31e2-aaaa-bbbb-cccc-0123456789ab\n";
    std::ofstream(stat) << "cpu  1 2 3 4\nintr 5\nctxt 6\nbtime 1700000000\nprocesses 7\n";
    std::ofstream(dir / "proc" / "empty");

    EXPECT_EQ(CSettingsStore::CurrentBootId({bootId, stat}), "0b4c31e2-aaaa-bbbb-cccc-0123456789ab");
    EXPECT_EQ(CSettingsStore::CurrentBootId({missing, stat}), "btime:1700000000");
    EXPECT_EQ(CSettingsStore::CurrentBootId({(dir / "proc" / "empty").string(), stat}), "btime:1700000000");

    // Neither file: the clocks give the same moment as the system's own statistics.
    const std::string fromClocks = CSettingsStore::CurrentBootId({missing, missing});
    ASSERT_EQ(fromClocks.rfind("btime:", 0), 0u) << fromClocks;
    const long long clockMoment = std::stoll(fromClocks.substr(6));
    std::ifstream system("/proc/stat");
    std::string line;
    long long systemMoment = 0;
    while (std::getline(system, line) && std::sscanf(line.c_str(), "btime %lld", &systemMoment) != 1) {
    }
    if (systemMoment != 0) {
        EXPECT_LE(std::llabs(clockMoment - systemMoment), 1) << line;
    } else {
        EXPECT_GT(clockMoment, 0);
    }

    // A key stamped with the boot moment lasts until the moment changes.
    CViewSetting view;
    view.Cols = 64;
    ASSERT_TRUE(CSettingsStore(path, CSettingsStore::CurrentBootId({missing, stat})).Save(view));
    EXPECT_NE(ReadFile().find("boot_id=btime:1700000000\n"), std::string::npos) << ReadFile();
    CViewSetting sameBoot;
    CSettingsStore(path, CSettingsStore::CurrentBootId({missing, stat})).Load(sameBoot);
    EXPECT_EQ(sameBoot.Cols, 64);
    std::ofstream(stat) << "btime 1700086400\n";
    CViewSetting nextBoot;
    CSettingsStore(path, CSettingsStore::CurrentBootId({missing, stat})).Load(nextBoot);
    EXPECT_EQ(nextBoot.Cols, 16);
}

} // namespace
