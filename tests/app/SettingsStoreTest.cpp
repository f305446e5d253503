#include "app/CSettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vantrel-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = (dir / "vantrel" / "registry").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    void WriteFile(const std::string& text) const {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }
    std::string ReadFile() const {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    std::string path;
};

TEST_F(SettingsStoreTest, EmptyKeyKeepsTheDefaults) {
    CSettingsStore s(path, "boot-1");
    CViewSetting view;
    CMonitorSetting monitor;
    s.Load(view);
    s.Load(monitor);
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
    EXPECT_EQ(key.size(), 15u);
    for (const char* name : {"Cols", "FontSize", "ViewText", "NewScroll", "IdleTime", "LineStatus", "Cts",
                             "Dtr", "Rtx", "Dsr", "Cdc", "BaudRate", "DataLegth", "Parity", "StopBits"}) {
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

TEST_F(SettingsStoreTest, FileIsPrivate) {
    CSettingsStore s(path, "boot-1");
    ASSERT_TRUE(s.Save(CViewSetting{}));
    struct stat st {};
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
    CSettingsStore s(path, "b");
    CViewSetting view;
    CMonitorSetting monitor;
    s.Load(view);
    s.Load(monitor);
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

} // namespace
