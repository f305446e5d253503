#include "AppFixture.h"
#include "app/DesktopIntegration.h"

#include <QFile>
#include <QStandardPaths>

namespace {

using DesktopTest = AppFixture;

TEST_F(DesktopTest, RegistersOnceAndRewritesOnlyWhatChanged) {
    EXPECT_TRUE(RegisterDesktopIntegration(QStringLiteral("/opt/vantrel/bin/vantrel")));
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QFile launcher(data + QStringLiteral("/applications/vantrel.desktop"));
    ASSERT_TRUE(launcher.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(launcher.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=/opt/vantrel/bin/vantrel %f\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=/opt/vantrel/bin/vantrel --print %f")));
    EXPECT_TRUE(text.contains(QStringLiteral("MimeType=application/x-vantrel-capture;")));
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/mime/packages/vantrel.xml")));

    EXPECT_FALSE(RegisterDesktopIntegration(QStringLiteral("/opt/vantrel/bin/vantrel")));
    EXPECT_TRUE(RegisterDesktopIntegration(QStringLiteral("/usr/bin/vantrel")));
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
