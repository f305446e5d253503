// The settings the window, --print and --export share: read once, written once, and only by a run that
// read them.
#include "AppFixture.h"
#include "app/shell/CAppSettings.h"
#include "capture/CSettingsStore.h"

#include <QFile>

namespace {

class AppSettingsTest : public AppFixture {
protected:
    [[nodiscard]] static CSettingsStore Store() {
        return CSettingsStore(CSettingsStore::DefaultPath(), CSettingsStore::CurrentBootId());
    }
};

TEST_F(AppSettingsTest, SavesOnlyWhatItLoadedAndReadsTheStoredValues) {
    CAppSettings unread;
    unread.m_viewSetting.Cols = 8;
    unread.Save();
    EXPECT_FALSE(unread.Loaded());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(CSettingsStore::DefaultPath())))
        << "settings never read were written";

    CViewSetting stored;
    stored.Cols = 64;
    CMonitorSetting line;
    line.BaudRate = 31250;
    ASSERT_TRUE(Store().Save(stored));
    ASSERT_TRUE(Store().Save(line));
    CAppSettings settings;
    settings.Load();
    EXPECT_TRUE(settings.Loaded());
    EXPECT_EQ(settings.m_viewSetting.Cols, 64);
    EXPECT_EQ(settings.m_monitorSetting.BaudRate, 31250);

    settings.m_viewSetting.FontSize = 14;
    settings.Save();
    CViewSetting reread;
    Store().Load(reread);
    EXPECT_EQ(reread.FontSize, 14);
    EXPECT_EQ(reread.Cols, 64);
}

// The window's records are the shared ones: what a run changes is what its end writes.
TEST_F(AppSettingsTest, TheApplicationsRecordsAreItsSettings) {
    EXPECT_EQ(&m_app->m_viewSetting, &m_app->Settings().m_viewSetting);
    EXPECT_EQ(&m_app->m_monitorSetting, &m_app->Settings().m_monitorSetting);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(m_app->Settings().Loaded());
    m_app->m_viewSetting.Cols = 32;
    m_app->ExitInstance();
    CViewSetting reread;
    Store().Load(reread);
    EXPECT_EQ(reread.Cols, 32);
}

} // namespace
