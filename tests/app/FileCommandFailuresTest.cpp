// The file commands when the user's "Yes, save" does not end in a saved file, when a load or save is
// cancelled part way, and Save on a document that already has a name.
#include "AppFixture.h"
#include "app/commands/CFileCommands.h"
#include "app/commands/CRecentFiles.h"
#include "app/window/CMainFrame.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace {

// A user who presses Cancel in the progress dialog as soon as it shows, when told to.
class CancellingPrompts : public FakeUserPrompts {
public:
    FileProgress MakeProgress(const QString& label) override {
        progressLabels.append(label);
        if (!cancelProgress) {
            return {};
        }
        return [](std::uint64_t, std::uint64_t) { return false; };
    }
    bool cancelProgress = false;
    QStringList progressLabels;
};

class FileCommandFailuresTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        auto prompts = std::make_unique<CancellingPrompts>();
        m_cancelling = prompts.get();
        m_prompts = prompts.get();
        m_app->SetUserPrompts(std::move(prompts));
        ASSERT_TRUE(Start());
    }

    QString WriteCapture(const QString& name, std::size_t count) {
        WordStore words;
        for (std::size_t i = 0; i < count; ++i) {
            words.push_back(0x02000000u | static_cast<CaptureWord>(i & 0xFF));
        }
        const QString path = Path(name);
        EXPECT_TRUE(SaveCaptureFile(path.toStdString(), words).ok);
        return path;
    }
    void Modify() { Doc().AppendWord(0x02803041u); }
    [[nodiscard]] CVantrelDoc& Doc() const { return m_app->Document(); }
    [[nodiscard]] CFileCommands& Files() const { return m_app->FileCommands(); }

    CancellingPrompts* m_cancelling = nullptr;
};

TEST_F(FileCommandFailuresTest, YesThatDoesNotSaveKeepsTheDocument) {
    const QString other = WriteCapture(QStringLiteral("other.vtr"), 7);
    // Each way of replacing the document, each way the save after "Yes" can come to nothing.
    const std::vector<std::pair<const char*, std::function<void()>>> replacers{
        {"new", [&] { Files().OnFileNew(); }},
        {"open", [&] { Files().OpenDocumentFile(other); }},
        {"close", [&] { m_app->MainFrame()->close(); }},
    };
    struct Ending {
        const char* what;
        QString name;        // typed in the save dialog; empty cancels it
        bool cancelProgress; // Cancel in the progress dialog
        QString reported;    // the file a failure names; a cancel is not reported
    };
    // A directory where the file should go: everything is written, then the rename fails.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("taken.vtr"))));
    const Ending endings[] = {
        {"dialog cancelled", QString(), false, QString()},
        {"no such directory", Path(QStringLiteral("no/such/dir/x.vtr")), false, QStringLiteral("x.vtr")},
        {"rename fails", Path(QStringLiteral("taken")), false, QStringLiteral("taken.vtr")},
        {"save cancelled", Path(QStringLiteral("cancelled.vtr")), true, QString()},
    };
    Modify();
    for (const auto& [how, replace] : replacers) {
        for (const Ending& e : endings) {
            m_prompts->messages.clear();
            m_prompts->saveAnswers = {IUserPrompts::SaveAnswer::Yes};
            m_prompts->saveNames = {e.name};
            // "taken" becomes "taken.vtr", which exists: the user agrees to replace it.
            m_prompts->replaceAnswers = {true};
            m_cancelling->cancelProgress = e.cancelProgress;
            replace();
            const std::string where = std::string(how) + ", " + e.what;
            EXPECT_EQ(Doc().RawCount(), 1u) << where;
            EXPECT_TRUE(Doc().IsModified()) << where;
            EXPECT_TRUE(Doc().GetPathName().empty()) << where;
            EXPECT_TRUE(m_app->MainFrame()->isVisible()) << where;
            ASSERT_EQ(m_prompts->messages.size(), e.reported.isEmpty() ? 0 : 1) << where;
            if (!e.reported.isEmpty()) {
                EXPECT_TRUE(m_prompts->messages[0].contains(e.reported)) << where;
            }
        }
    }
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("cancelled.vtr"))));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("other.vtr")});
    EXPECT_TRUE(m_app->RecentFiles().Files().isEmpty());
}

TEST_F(FileCommandFailuresTest, CancelledLoadKeepsTheDocument) {
    const QString first = WriteCapture(QStringLiteral("first.vtr"), 3);
    ASSERT_TRUE(Files().OpenDocumentFile(first));
    // More than one block of reading, so that the progress dialog is asked between blocks.
    const QString big = WriteCapture(QStringLiteral("big.vtr"), (std::size_t{4} << 20) / 4 + 1);
    m_cancelling->cancelProgress = true;
    m_prompts->messages.clear();
    EXPECT_FALSE(Files().OpenDocumentFile(big));
    EXPECT_EQ(Doc().RawCount(), 3u);
    EXPECT_EQ(QString::fromStdString(Doc().GetPathName()), first);
    EXPECT_TRUE(m_prompts->messages.isEmpty());
    EXPECT_EQ(m_app->RecentFiles().Files(), QStringList{first});
    EXPECT_EQ(m_cancelling->progressLabels.last(), QStringLiteral("big.vtr を読み込んでいます..."));
}

TEST_F(FileCommandFailuresTest, SaveOnANamedDocumentWritesItsFileWithoutAsking) {
    const QString path = WriteCapture(QStringLiteral("named.vtr"), 2);
    ASSERT_TRUE(Files().OpenDocumentFile(path));
    Modify();
    EXPECT_TRUE(Files().OnFileSave());
    EXPECT_TRUE(m_prompts->saveSuggestions.isEmpty());
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(QString::fromStdString(Doc().GetPathName()), path);
    EXPECT_EQ(QFile(path).size(), 3 * 4);
    EXPECT_EQ(m_cancelling->progressLabels.last(), QStringLiteral("named.vtr を保存しています..."));

    // A named document whose save is cancelled stays modified, and its file as it was.
    Modify();
    m_cancelling->cancelProgress = true;
    EXPECT_FALSE(Files().OnFileSave());
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(QFile(path).size(), 3 * 4);
    EXPECT_TRUE(m_prompts->messages.isEmpty());
}

} // namespace
