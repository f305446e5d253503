#include "AppFixture.h"
#include "app/DesktopIntegration.h"

#include <QFile>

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
    };
    for (const auto& [path, line] : cases) {
        EXPECT_TRUE(DesktopEntryFor(path).contains(line)) << path.toStdString();
    }
}

} // namespace
