#include "AppFixture.h"
#include "app/commands/CRecentFiles.h"
#include "app/instance/CSingleInstanceLock.h"
#include "app/instance/InstanceName.h"
#include "app/window/CMainFrame.h"
#include "capture/CSettingsStore.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"
#include "view/CFramesPane.h"

#include <QFile>
#include <QTabWidget>

namespace {

using LifecycleTest = AppFixture;

CSettingsStore Store() {
    return {CSettingsStore::DefaultPath(), CSettingsStore::CurrentBootId()};
}

TEST_F(LifecycleTest, StoredSettingsAreInEffectWhenTheWindowAppears) {
    CViewSetting view;
    view.Cols = 32;
    view.ViewText = 1;
    CMonitorSetting monitor;
    monitor.BaudRate = 31250;
    ASSERT_TRUE(Store().Save(view));
    ASSERT_TRUE(Store().Save(monitor));

    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->m_viewSetting.Cols, 32);
    EXPECT_EQ(m_app->m_viewSetting.ViewText, 1);
    EXPECT_EQ(m_app->m_monitorSetting.BaudRate, 31250);
    EXPECT_FALSE(m_app->Monitoring());
    EXPECT_TRUE(m_app->MainFrame()->isVisible());
}

TEST_F(LifecycleTest, ExitWritesBothRecordsEvenWhenNothingChanged) {
    ASSERT_TRUE(Start());
    ASSERT_FALSE(QFile::exists(QString::fromStdString(CSettingsStore::DefaultPath())));
    m_app->ExitInstance();
    const auto key = Store().ReadKey();
    EXPECT_EQ(key.size(), 22u)
        << "the view's (the overview strip's among them), the monitor's and the frames pane's values";
    EXPECT_EQ(key.at("Cols"), 16u);
    EXPECT_EQ(key.at("Overview"), 1u);
    EXPECT_EQ(key.at("DataLegth"), 8u);
}

TEST_F(LifecycleTest, TheFramesPaneShowsTheTabItShowedLastTime) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->FramesPane().Tabs()->currentIndex(), CFramesPane::kFramesTab);
    m_app->FramesPane().Tabs()->setCurrentIndex(CFramesPane::kTransactionsTab);
    m_app->ExitInstance();
    EXPECT_EQ(Store().ReadKey().at("FramesTab"), 1u);

    MakeApp();
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->FramesPane().Tabs()->currentIndex(), CFramesPane::kTransactionsTab);
    m_app->FramesPane().Tabs()->setCurrentIndex(CFramesPane::kFramesTab);
    m_app->ExitInstance();
    MakeApp();
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->FramesPane().Tabs()->currentIndex(), CFramesPane::kFramesTab);
    m_app->ExitInstance();

    // A value no tab has (an edited store) shows the frames.
    CFramesSetting frames;
    Store().Load(frames);
    frames.FramesTab = 7;
    ASSERT_TRUE(Store().Save(frames));
    MakeApp();
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->FramesPane().Tabs()->currentIndex(), CFramesPane::kFramesTab);
}

TEST_F(LifecycleTest, ExitWritesChangedValues) {
    ASSERT_TRUE(Start());
    m_app->m_viewSetting.FontSize = 14;
    m_app->m_monitorSetting.Parity = 2;
    m_app->ExitInstance();
    const auto key = Store().ReadKey();
    EXPECT_EQ(key.at("FontSize"), 14u);
    EXPECT_EQ(key.at("Parity"), 2u);
}

TEST_F(LifecycleTest, RefusedStartTellsTheUserAndWritesNothing) {
    CViewSetting running;
    running.Cols = 64;
    ASSERT_TRUE(Store().Save(running));
    const auto before = Store().ReadKey();

    const CSingleInstanceLock first("vantrel-test");
    ASSERT_EQ(first.Result(), CSingleInstanceLock::Outcome::Acquired);
    m_app->m_viewSetting.Cols = 8;
    EXPECT_FALSE(Start());
    EXPECT_EQ(m_prompts->messages, QStringList{QStringLiteral("メッセージ|すでに起動されています。")});
    EXPECT_EQ(m_app->MainFrame(), nullptr);
    m_app->ExitInstance();
    EXPECT_EQ(Store().ReadKey(), before);
}

TEST_F(LifecycleTest, LockIsPerProgramName) {
    const CSingleInstanceLock first("vantrel-test");
    const CSingleInstanceLock same("vantrel-test");
    const CSingleInstanceLock other("vantrel-copy");
    EXPECT_EQ(first.Result(), CSingleInstanceLock::Outcome::Acquired);
    EXPECT_EQ(same.Result(), CSingleInstanceLock::Outcome::HeldElsewhere);
    EXPECT_EQ(other.Result(), CSingleInstanceLock::Outcome::Acquired);
}

// One window per box: a start for another box runs beside the running one, one for the same box is
// refused as a second copy (and hands over its file). Box names stay one plain part of a file name.
TEST_F(LifecycleTest, TheLockIsPerProgramAndBox) {
    struct Case {
        const char* held;   // the device of the running copy; "" for one without --device
        const char* device; // of this start; "" for none
        bool runs;
    };
    const Case cases[] = {{"", "VTSIM0002", true},
                          {"VTSIM0001", "VTSIM0002", true},
                          {"VTSIM0001", "", true},
                          {"VTSIM0002", "VTSIM0002", false},
                          {"", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.held) + " / " + c.device);
        const CSingleInstanceLock running(
            InstanceName(QStringLiteral("vantrel-test"), QString::fromLatin1(c.held)).toStdString());
        ASSERT_EQ(running.Result(), CSingleInstanceLock::Outcome::Acquired);
        MakeApp();
        QStringList arguments{QStringLiteral("--driver"), QStringLiteral("sim")};
        if (*c.device != '\0') {
            arguments << QStringLiteral("--device") << QString::fromLatin1(c.device);
        }
        EXPECT_EQ(Start(arguments), c.runs);
        EXPECT_EQ(m_prompts->messages.contains(QStringLiteral("メッセージ|すでに起動されています。")),
                  !c.runs);
        m_app->ExitInstance();
    }
    EXPECT_EQ(InstanceName(QStringLiteral("vantrel"), {}), QStringLiteral("vantrel"));
    EXPECT_EQ(InstanceName(QStringLiteral("vantrel"), QStringLiteral("A1_b-2")),
              QStringLiteral("vantrel-A1_b-2"));
    EXPECT_EQ(InstanceName(QStringLiteral("vantrel"), QStringLiteral("../x.y 1%é")),
              QStringLiteral("vantrel-%2E%2E%2Fx%2Ey%201%25%C3%A9"));
}

// A runtime directory that others can write to could hold a lock or a listener of theirs: it is not
// used, and the user is told that this start neither checks for a running copy nor takes files.
TEST_F(LifecycleTest, ARuntimeDirectoryOthersCanChangeIsRefusedWithAMessage) {
    const QString runtime = Path(QStringLiteral("XDG_RUNTIME_DIR"));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    ASSERT_TRUE(Start());
    ASSERT_EQ(m_prompts->messages.size(), 1);
    EXPECT_TRUE(m_prompts->messages[0].contains(runtime)) << m_prompts->messages[0].toStdString();
    EXPECT_TRUE(QDir(runtime)
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                    .isEmpty())
        << "no lock and no socket there";
    EXPECT_EQ(CSingleInstanceLock::SocketPath("vantrel-test"), "");
}

TEST_F(LifecycleTest, FileOnTheCommandLineIsOpenAtStart) {
    WordStore words;
    words.push_back(0x02803041u);
    words.push_back(0x040003E8u);
    const QString path = Path(QStringLiteral("start.vtr"));
    ASSERT_TRUE(SaveCaptureFile(path.toStdString(), words).ok);

    ASSERT_TRUE(Start({path}));
    EXPECT_EQ(m_app->Document().RawCount(), 2u);
    EXPECT_FALSE(m_app->Document().IsModified());
    EXPECT_EQ(m_app->MainFrame()->windowTitle(), QStringLiteral("start.vtr[*] - Vantrel Version 1.0.0.0"));
    EXPECT_EQ(m_app->RecentFiles().Files().value(0), path);
}

TEST_F(LifecycleTest, UnreadableCommandLineFileIsReportedAndTheProgramStartsEmpty) {
    const QString path = Path(QStringLiteral("missing.vtr"));
    ASSERT_TRUE(Start({path}));
    ASSERT_EQ(m_prompts->messages.size(), 1);
    EXPECT_TRUE(m_prompts->messages[0].contains(path));
    EXPECT_EQ(m_app->Document().RawCount(), 0u);
    EXPECT_TRUE(m_app->Document().GetPathName().empty());
}

TEST_F(LifecycleTest, RecentFilesOutliveTheRun) {
    ASSERT_TRUE(Start());
    for (const char* name : {"1.vtr", "2.vtr", "3.vtr", "4.vtr", "5.vtr", "3.vtr"}) {
        m_app->RecentFiles().Add(Path(QString::fromLatin1(name)));
    }
    m_app->ExitInstance();
    MakeApp();
    ASSERT_TRUE(Start());
    const QStringList expected{Path("3.vtr"), Path("5.vtr"), Path("4.vtr"), Path("2.vtr")};
    EXPECT_EQ(m_app->RecentFiles().Files(), expected);
}

} // namespace
