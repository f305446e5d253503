// The real program killed with SIGKILL after the user changed settings: the next start finds them, for
// the store is written while the program runs, not only at a clean end.
#include "PrivateProgramEnvironment.h"
#include "WaitUntil.h"
#include "capture/CSettingsStore.h"
#include "capture/CViewSetting.h"
#include "command/CommandIds.h"
#include "view/DisplayCode.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SettingsKillTest, SettingsChosenInARunOutliveItsKill) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QProcessEnvironment env = PrivateProgramEnvironment(dir);
    ASSERT_FALSE(env.isEmpty());
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VANTREL_BIN_DIR "/vantrel-testhost"),
                  {QStringLiteral("--noninteractive"), QStringLiteral("--program-name"),
                   QStringLiteral("vantrel-settings-kill"), QStringLiteral("--execute"),
                   QString::number(ID_VIEW_HEX), QStringLiteral("--execute"),
                   QString::number(ID_VIEW_IDLETIME), QStringLiteral("--driver"), QStringLiteral("sim")});
    ASSERT_TRUE(program.waitForStarted());
    QByteArray said;
    ASSERT_TRUE(WaitUntil([&] { return said.contains("executed\n"); }, kWaitBound,
                          [&] {
                              program.waitForReadyRead(100);
                              said += program.readAllStandardOutput();
                          }))
        << program.readAllStandardError().toStdString();

    const std::string path = env.value(QStringLiteral("XDG_CONFIG_HOME")).toStdString() + "/vantrel/registry";
    const CSettingsStore store(path, CSettingsStore::CurrentBootId());
    CViewSetting stored;
    const auto written = [&] {
        store.Load(stored);
        return stored.ViewText == ViewTextOf(DisplayCode::Hexadecimal) && stored.IdleTime == 0;
    };
    // Written within moments of the change, while the program still runs.
    EXPECT_TRUE(WaitUntil(written, kWaitBound)) << stored.ViewText << " " << stored.IdleTime;
    EXPECT_EQ(program.state(), QProcess::Running);
    program.kill(); // SIGKILL: nothing of the program's own end runs
    ASSERT_TRUE(program.waitForFinished());
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
    CViewSetting after;
    store.Load(after);
    EXPECT_EQ(after.ViewText, ViewTextOf(DisplayCode::Hexadecimal));
    EXPECT_EQ(after.IdleTime, 0);
    EXPECT_EQ(after.Cols, CViewSetting{}.Cols);
}

} // namespace
