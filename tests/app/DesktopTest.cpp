#include "AppFixture.h"
#include "WaitUntil.h"
#include "app/shell/DesktopIntegration.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

using DesktopTest = AppFixture;

QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST_F(DesktopTest, InstallsEverythingOnceAndRewritesOnlyWhatChanged) {
    const QString data = Path(QStringLiteral("share"));
    const DesktopInstallResult first =
        InstallDesktopIntegration(QStringLiteral("/opt/vantrel/bin/vantrel"), data);
    EXPECT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    for (const char* file :
         {"/applications/vantrel.desktop", "/mime/packages/vantrel.xml",
          "/icons/hicolor/scalable/apps/vantrel.svg", "/icons/hicolor/16x16/apps/vantrel.png",
          "/icons/hicolor/256x256/mimetypes/application-x-vantrel-capture.png"}) {
        EXPECT_TRUE(first.written.contains(data + QString::fromLatin1(file))) << file;
        EXPECT_GT(QFile(data + QString::fromLatin1(file)).size(), 0) << file;
    }
    const QString launcher = ReadText(data + QStringLiteral("/applications/vantrel.desktop"));
    EXPECT_TRUE(launcher.contains(QStringLiteral("\nExec=/opt/vantrel/bin/vantrel %f\n")));
    EXPECT_TRUE(launcher.contains(QStringLiteral("\nExec=/opt/vantrel/bin/vantrel --print %f")));
    EXPECT_TRUE(launcher.contains(QStringLiteral("MimeType=application/x-vantrel-capture;")));
    const QString mime = ReadText(data + QStringLiteral("/mime/packages/vantrel.xml"));
    EXPECT_TRUE(mime.contains(QStringLiteral("*.vtr")));
    // The file managers show the comments as the type's name, in words.
    EXPECT_TRUE(mime.contains(QStringLiteral("<comment>Vantrel capture</comment>"))) << mime.toStdString();
    EXPECT_TRUE(mime.contains(QStringLiteral("<comment xml:lang=\"ja\">Vantrel キャプチャ</comment>")));

    EXPECT_TRUE(
        InstallDesktopIntegration(QStringLiteral("/opt/vantrel/bin/vantrel"), data).written.isEmpty());
    const DesktopInstallResult moved = InstallDesktopIntegration(QStringLiteral("/usr/bin/vantrel"), data);
    EXPECT_EQ(moved.written, QStringList{data + QStringLiteral("/applications/vantrel.desktop")});
}

TEST_F(DesktopTest, AnUnwritablePlaceIsReported) {
    const QString blocker = Path(QStringLiteral("file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const DesktopInstallResult result =
        InstallDesktopIntegration(QStringLiteral("/usr/bin/vantrel"), blocker);
    EXPECT_TRUE(result.written.isEmpty());
    EXPECT_TRUE(result.error.contains(blocker + QStringLiteral("/applications/vantrel.desktop")))
        << result.error.toStdString();
}

TEST_F(DesktopTest, ProgramPathsWithSpecialCharactersAreQuoted) {
    const std::vector<std::pair<QString, QString>> cases{
        {"/usr/bin/vantrel", "Exec=/usr/bin/vantrel %f"},
        {"/home/a b/vantrel", "Exec=\"/home/a b/vantrel\" %f"},
        {"/x/$HOME/v", "Exec=\"/x/\\\\$HOME/v\" %f"},
        {"/opt/50%/v", "Exec=\"/opt/50%%/v\" %f"},
    };
    for (const auto& [path, line] : cases) {
        EXPECT_TRUE(DesktopEntryFor(path).contains(line)) << path.toStdString();
    }
}

// A path with characters of every kind the Exec line treats specially reaches the desktop exactly:
// GLib's launcher reads the written entry and runs a stand-in program at that path, which tells the
// path it was started as. ('%', written "%%" as above, is left out: GLib looks for the program before
// it reads "%%" as '%', so it loads no entry whose program path holds one.)
TEST_F(DesktopTest, TheLauncherRunsTheProgramWhateverItsPathHolds) {
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty()) {
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    }
    const QString dir = Path(QStringLiteral("a b \"q\" 'q' back\\slash $HOME `x` ~;&|<>*?#()=[] \u30c6"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString program = dir + QStringLiteral("/vantrel");
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s' \"$0\" > \"$VANTREL_STARTED_AS.part\" && "
                     "mv \"$VANTREL_STARTED_AS.part\" \"$VANTREL_STARTED_AS\"\n");
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QString entry = Path(QStringLiteral("vantrel.desktop"));
    {
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(DesktopEntryFor(program).toUtf8());
    }
    const QString startedAs = Path(QStringLiteral("started-as"));
    QProcess launcher;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VANTREL_STARTED_AS"), startedAs);
    launcher.setProcessEnvironment(environment);
    launcher.start(gio, {QStringLiteral("launch"), entry});
    ASSERT_TRUE(launcher.waitForFinished(60000));
    ASSERT_EQ(launcher.exitCode(), 0) << launcher.readAllStandardError().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(startedAs); }))
        << DesktopEntryFor(program).toStdString();
    EXPECT_EQ(ReadText(startedAs), program);
}

// A line break would end the Exec line and start a key of its own; no control character is written.
TEST_F(DesktopTest, AProgramPathWithAControlCharacterIsRefused) {
    for (const QString& path :
         {QStringLiteral("/opt/x\nTerminal=true\nExec=/bin/sh/vantrel"),
          QStringLiteral("/opt/tab\there/vantrel"), QStringLiteral("/opt/del\x7f/vantrel")}) {
        EXPECT_TRUE(DesktopEntryFor(path).isEmpty()) << path.toStdString();
        const QString data = Path(QStringLiteral("share"));
        const DesktopInstallResult result = InstallDesktopIntegration(path, data);
        EXPECT_TRUE(result.written.isEmpty());
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_FALSE(result.error.contains(u'\n')) << "told on one line";
        EXPECT_FALSE(QFile::exists(data + QStringLiteral("/applications/vantrel.desktop")));
    }
}

} // namespace
