// The recent-file list as a file: written as every file of the program is (the user's alone, atomically,
// through a link), and read back exactly, whatever the names hold.
#include "app/commands/CRecentFiles.h"
#include "view/FileName.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class RecentFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    [[nodiscard]] QString Path(const QString& name) const { return m_dir.filePath(name); }
    [[nodiscard]] std::string PathOf(const QString& name) const { return Path(name).toStdString(); }

    QTemporaryDir m_dir;
};

// Today the list was written with the usual permissions (0644) while the settings are 0600.
TEST_F(RecentFilesTest, ListIsTheUsersAloneAndNothingIsLeftBesideIt) {
    const QString ini = Path(QStringLiteral("config/korvathvantrel/vantrel.conf"));
    const mode_t mask = ::umask(022);
    {
        CRecentFiles recent(ini, 4);
        recent.Add(Path(QStringLiteral("a.vtr")));
    }
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // A list that someone made readable becomes the user's alone again at the next change.
    ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0644), 0);
    CRecentFiles(ini, 4).Add(Path(QStringLiteral("b.vtr")));
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(ini.toStdString()).parent_path())) {
        names.push_back(e.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"vantrel.conf"});
}

TEST_F(RecentFilesTest, LinkAtTheListStaysALink) {
    const QString real = Path(QStringLiteral("dotfiles/recent.conf"));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("dotfiles"))));
    fs::create_symlink("dotfiles/recent.conf", PathOf(QStringLiteral("vantrel.conf")));
    CRecentFiles(Path(QStringLiteral("vantrel.conf")), 4).Add(Path(QStringLiteral("a.vtr")));
    EXPECT_TRUE(fs::is_symlink(PathOf(QStringLiteral("vantrel.conf"))));
    EXPECT_EQ(CRecentFiles(real, 4).Files(), QStringList{Path(QStringLiteral("a.vtr"))});
}

// Every name comes back as it went in: quotes, separators and escapes of the file format, characters
// beyond ASCII, and bytes that are not UTF-8.
TEST_F(RecentFilesTest, NamesComeBackExactly) {
    const QStringList names = {
        QStringLiteral("/tmp/plain.vtr"),
        QStringLiteral("/tmp/with \"quotes\" and \\backslash\\.vtr"),
        QStringLiteral("/tmp/a,b;c=d#e[f]%20g.vtr"),
        QStringLiteral("/tmp/@at.vtr"),
        QStringLiteral("/tmp/ spaces around .vtr "),
        QStringLiteral("/tmp/日本語のキャプチャ.vtr"),
        QStringLiteral("/tmp/é1a2.vtr"),
        QStringLiteral("/tmp/tab\tand\nnewline.vtr"),
        QString::fromUcs4(U"/tmp/\U00010080.vtr"),
        FileNameText(QByteArray("/tmp/out\xff\xfe.vtr")),
        FileNameText(QByteArray("/tmp/\xe6\x97.vtr")),
    };
    const QString ini = Path(QStringLiteral("vantrel.conf"));
    {
        CRecentFiles recent(ini, static_cast<int>(names.size()));
        for (auto it = names.crbegin(); it != names.crend(); ++it) {
            recent.Add(*it);
        }
        ASSERT_EQ(recent.Files(), names);
    }
    const CRecentFiles again(ini, static_cast<int>(names.size()));
    ASSERT_EQ(again.Files().size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_EQ(FileNameBytes(again.Files()[i]), FileNameBytes(names[i])) << i;
    }
}

// A list written before, by Qt's own settings writer, is still read.
TEST_F(RecentFilesTest, ListWrittenByQtSettingsIsRead) {
    const QString ini = Path(QStringLiteral("vantrel.conf"));
    {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/tmp/日本, \"x\".vtr"));
        settings.setValue(QStringLiteral("Recent File List/File2"), QStringLiteral("/tmp/b.vtr"));
    }
    CRecentFiles recent(ini, 4);
    EXPECT_EQ(recent.Files(),
              (QStringList{QStringLiteral("/tmp/日本, \"x\".vtr"), QStringLiteral("/tmp/b.vtr")}));
    recent.Add(QStringLiteral("/tmp/c.vtr"));
    EXPECT_EQ(CRecentFiles(ini, 4).Files(),
              (QStringList{QStringLiteral("/tmp/c.vtr"), QStringLiteral("/tmp/日本, \"x\".vtr"),
                           QStringLiteral("/tmp/b.vtr")}));
}

} // namespace
