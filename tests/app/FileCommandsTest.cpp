#include "AppFixture.h"
#include "MemoryLimit.h"
#include "app/commands/CFileCommands.h"
#include "app/commands/CMonitorSession.h"
#include "app/commands/CRecentFiles.h"
#include "app/window/CMainFrame.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"
#include "view/FileName.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <fcntl.h>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class FileCommandsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
    }

    QString WriteCapture(const QString& name, std::initializer_list<CaptureWord> list) {
        WordStore words;
        for (const CaptureWord word : list) {
            words.push_back(word);
        }
        const QString path = Path(name);
        EXPECT_TRUE(SaveCaptureFile(path.toStdString(), words).ok);
        return path;
    }

    void Modify() { m_app->Document().AppendWord(0x02803041u); }
    [[nodiscard]] CVantrelDoc& Doc() const { return m_app->Document(); }
    [[nodiscard]] CFileCommands& Files() const { return m_app->FileCommands(); }

    void Drop(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // As the desktop delivers it: the drag enters, then the drop follows.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_app->MainFrame(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_app->MainFrame(), &drop);
    }
};

TEST_F(FileCommandsTest, DroppedFileOpens) {
    const QString path = WriteCapture(QStringLiteral("dropped.vtr"), {1u, 2u, 3u});
    Drop(path);
    EXPECT_EQ(Doc().RawCount(), 3u);
    EXPECT_EQ(QString::fromStdString(Doc().GetPathName()), path);
}

TEST_F(FileCommandsTest, DropIsRefusedWhileMonitoring) {
    const QString path = WriteCapture(QStringLiteral("dropped.vtr"), {1u});
    m_app->Monitor().SetMonitoringForTest(true);
    Drop(path);
    m_app->Monitor().SetMonitoringForTest(false);
    EXPECT_EQ(Doc().RawCount(), 0u);
}

TEST_F(FileCommandsTest, ModifiedDocumentIsOfferedForSavingAndCancelKeepsIt) {
    const QString other = WriteCapture(QStringLiteral("other.vtr"), {7u});
    Modify();
    // Each way of replacing the document asks first; Cancel (the fake's default) changes nothing.
    const std::vector<std::function<void()>> replacers{
        [&] { Files().OnFileNew(); },
        [&] { Files().OpenDocumentFile(other); },
        [&] { Drop(other); },
        [&] { m_app->MainFrame()->close(); },
    };
    for (const auto& replace : replacers) {
        m_prompts->saveQuestions.clear();
        replace();
        EXPECT_EQ(m_prompts->saveQuestions, QStringList{QStringLiteral("無題")});
        EXPECT_EQ(Doc().RawCount(), 1u);
        EXPECT_TRUE(Doc().IsModified());
    }
    EXPECT_TRUE(m_app->MainFrame()->isVisible());
}

TEST_F(FileCommandsTest, AnsweringNoDropsTheChanges) {
    Modify();
    m_prompts->saveAnswers = {IUserPrompts::SaveAnswer::No};
    Files().OnFileNew();
    EXPECT_EQ(Doc().RawCount(), 0u);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(FileCommandsTest, AnsweringYesSavesUnderTheChosenNameWithTheExtension) {
    Modify();
    m_prompts->saveAnswers = {IUserPrompts::SaveAnswer::Yes};
    m_prompts->saveNames = {Path(QStringLiteral("typed"))};
    Files().OnFileNew();
    EXPECT_EQ(m_prompts->saveSuggestions, QStringList{QStringLiteral("無題.vtr")});
    EXPECT_EQ(QFile(Path(QStringLiteral("typed.vtr"))).size(), 4);
    EXPECT_EQ(Doc().RawCount(), 0u);
}

TEST_F(FileCommandsTest, SaveAsKeepsAnExtensionTheUserTyped) {
    Modify();
    m_prompts->saveNames = {Path(QStringLiteral("typed.cap"))};
    EXPECT_TRUE(Files().OnFileSaveAs());
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("typed.cap"))));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(m_app->MainFrame()->windowTitle(), QStringLiteral("typed.cap[*] - Vantrel Version 1.0.0.0"));
}

// The question about an existing file names the file that will be written: typing "run1" over an
// existing "run1.vtr" asks about "run1.vtr"; "No" leaves it untouched and offers the dialog again.
TEST_F(FileCommandsTest, SaveAsAsksAboutTheFinalNameBeforeReplacingIt) {
    struct Case {
        const char* typed;
        bool answer;
        bool savedBefore; // an earlier case saved, so the dialog starts in that file's folder
    };
    for (const Case& c :
         {Case{"run1", false, false}, Case{"run1", true, false}, Case{"run1.vtr", false, true}}) {
        SCOPED_TRACE(std::string(c.typed) + (c.answer ? " Yes" : " No"));
        const QString existing = WriteCapture(QStringLiteral("run1.vtr"), {9u, 9u});
        Doc().OnNewDocument();
        Modify();
        m_prompts->saveSuggestions.clear();
        m_prompts->replaceQuestions.clear();
        m_prompts->saveNames = {Path(QString::fromLatin1(c.typed))};
        m_prompts->replaceAnswers = {c.answer};

        EXPECT_EQ(Files().OnFileSaveAs(), c.answer);
        EXPECT_EQ(m_prompts->replaceQuestions, QStringList{existing});
        EXPECT_EQ(QFile(existing).size(), c.answer ? 4 : 8);
        EXPECT_EQ(Doc().IsModified(), !c.answer);
        if (!c.answer) {
            const QString untitled =
                c.savedBefore ? Path(QStringLiteral("無題.vtr")) : QStringLiteral("無題.vtr");
            EXPECT_EQ(m_prompts->saveSuggestions, (QStringList{untitled, existing}));
        }
    }
}

// Typed over a symbolic link, the question names the file the link leads to, which is what is replaced;
// the link stays. A link to a file not there yet is asked about by its own name. Before, the question
// named the link.
TEST_F(FileCommandsTest, SaveAsOntoALinkAsksAboutTheFileItLeadsTo) {
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("real"))));
    const QString target = WriteCapture(QStringLiteral("real/run.vtr"), {9u, 9u});
    ASSERT_TRUE(QFile::link(QStringLiteral("real/run.vtr"), Path(QStringLiteral("run.vtr"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/new.vtr"), Path(QStringLiteral("new.vtr"))));
    Modify();
    m_prompts->saveNames = {Path(QStringLiteral("run.vtr")), Path(QStringLiteral("new.vtr"))};
    m_prompts->replaceAnswers = {true, true};
    EXPECT_TRUE(Files().OnFileSaveAs());
    Modify();
    EXPECT_TRUE(Files().OnFileSaveAs());
    EXPECT_EQ(m_prompts->replaceQuestions, (QStringList{target, Path(QStringLiteral("new.vtr"))}));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("run.vtr"))).isSymLink());
    EXPECT_EQ(QFile(target).size(), 4);
    EXPECT_EQ(QFile(Path(QStringLiteral("real/new.vtr"))).size(), 8);
}

// A name that is not UTF-8 opens, saves under that very name and is remembered as it is. Before, the
// open failed and the save wrote a file named with U+FFFD.
TEST_F(FileCommandsTest, NameThatIsNotUtf8IsKeptByteForByte) {
    const std::string bytes = QFile::encodeName(Path(QStringLiteral("cap"))).toStdString() + "\xff\xfe.vtr";
    {
        WordStore words;
        words.push_back(0x02803041u);
        ASSERT_TRUE(SaveCaptureFile(bytes, words).ok);
    }
    ASSERT_TRUE(Files().OpenDocumentFile(FileNameText(bytes)));
    EXPECT_EQ(Doc().RawCount(), 1u);
    EXPECT_EQ(Doc().GetPathName(), bytes);
    Modify();
    EXPECT_TRUE(Files().OnFileSave());
    EXPECT_EQ(std::filesystem::file_size(bytes), 8u);
    ASSERT_FALSE(m_app->RecentFiles().Files().isEmpty());
    EXPECT_EQ(FileNameBytes(m_app->RecentFiles().Files().front()).toStdString(), bytes);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("cap\uFFFD\uFFFD.vtr"))));
    std::filesystem::remove(bytes); // which Qt could not remove
}

TEST_F(FileCommandsTest, SaveAsToANewNameAsksNothing) {
    Modify();
    m_prompts->saveNames = {Path(QStringLiteral("fresh"))};
    EXPECT_TRUE(Files().OnFileSaveAs());
    EXPECT_TRUE(m_prompts->replaceQuestions.isEmpty());
    EXPECT_EQ(QFile(Path(QStringLiteral("fresh.vtr"))).size(), 4);
}

TEST_F(FileCommandsTest, FailedSaveReportsAndKeepsTheModifiedFlag) {
    Modify();
    m_prompts->saveNames = {Path(QStringLiteral("no/such/dir/x.vtr"))};
    EXPECT_FALSE(Files().OnFileSaveAs());
    ASSERT_EQ(m_prompts->messages.size(), 1);
    EXPECT_TRUE(m_prompts->messages[0].contains(QStringLiteral("x.vtr")));
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(Doc().GetPathName().empty());
}

TEST_F(FileCommandsTest, FailedOpenLeavesTheDocumentAsItWas) {
    const QString first = WriteCapture(QStringLiteral("first.vtr"), {1u, 2u});
    ASSERT_TRUE(Files().OpenDocumentFile(first));
    EXPECT_FALSE(Files().OpenDocumentFile(Path(QStringLiteral("gone.vtr"))));
    EXPECT_EQ(m_prompts->messages.size(), 1);
    EXPECT_EQ(Doc().RawCount(), 2u);
    EXPECT_EQ(QString::fromStdString(Doc().GetPathName()), first);
}

// Files that are no capture are refused with a message naming the file and what it is, at once.
TEST_F(FileCommandsTest, PipesSocketsAndDevicesAreRefusedWithTheirCause) {
    const QString first = WriteCapture(QStringLiteral("first.vtr"), {1u, 2u});
    ASSERT_TRUE(Files().OpenDocumentFile(first));
    const QString pipe = Path(QStringLiteral("pipe.vtr"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A writer that keeps the pipe open for the whole test.
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const QString socketPath = Path(QStringLiteral("socket.vtr"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    QFile::encodeName(socketPath).toStdString().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const std::pair<QString, QString> cases[] = {
        {pipe, QStringLiteral("名前付きパイプ(FIFO)はキャプチャファイルとして開けません。")},
        {socketPath, QStringLiteral("ソケットはキャプチャファイルとして開けません。")},
        {QStringLiteral("/dev/zero"),
         QStringLiteral("デバイスファイルはキャプチャファイルとして開けません。")},
    };
    for (const auto& [path, cause] : cases) {
        m_prompts->messages.clear();
        EXPECT_FALSE(Files().OpenDocumentFile(path));
        EXPECT_EQ(m_prompts->messages,
                  QStringList{QStringLiteral("Vantrel|%1 を開けませんでした。\n%2").arg(path, cause)});
        EXPECT_EQ(Doc().RawCount(), 2u);
        EXPECT_EQ(QString::fromStdString(Doc().GetPathName()), first);
    }
    ::close(sock);
    ::close(writer);
}

// A capture larger than the memory the process may use: the usual open error with the cause, and the
// document as it was. Run in a child process with a limited address space.
TEST_F(FileCommandsTest, FileLargerThanTheMemoryIsAnOpenErrorAndKeepsTheDocument) {
    if (!kAddressSpaceLimitWorks) {
        GTEST_SKIP() << kNoAddressSpaceLimit;
    }
    const QString first = WriteCapture(QStringLiteral("first.vtr"), {1u, 2u});
    ASSERT_TRUE(Files().OpenDocumentFile(first));
    Modify();
    const QString big = Path(QStringLiteral("big.vtr"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64{1} << 30)); // sparse: no space on the disk
    }
    m_prompts->saveAnswers = {IUserPrompts::SaveAnswer::No};
    const int result = InChildProcess([&] {
        if (!LimitAddressSpace(std::uint64_t{256} << 20)) {
            return 125;
        }
        if (Files().OpenDocumentFile(big)) {
            return 1;
        }
        const QStringList expected{
            QStringLiteral("Vantrel|%1 を開けませんでした。\nメモリが足りないため、読み込めませんでした。")
                .arg(big)};
        if (m_prompts->messages != expected) {
            return 2;
        }
        const bool kept = Doc().RawCount() == 3 && Doc().IsModified() &&
                          QString::fromStdString(Doc().GetPathName()) == first;
        return kept ? 0 : 3;
    });
    EXPECT_EQ(result, 0) << "126: std::bad_alloc went through, -1: the child died, 1: opened, 2: wrong "
                            "message, 3: the document changed";
}

// Open and Save As start where the user last opened or saved, also in the next run of the program.
TEST_F(FileCommandsTest, OpenAndSaveAsStartInTheFolderLastUsedAfterARestart) {
    Files().OnFileOpen();
    ASSERT_EQ(m_prompts->openFolders, QStringList{QString()}); // nothing used yet: the current directory
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("runs"))));
    const QString path = WriteCapture(QStringLiteral("runs/first.vtr"), {1u});
    Files().OpenDocumentFile(path);

    MakeApp();
    ASSERT_TRUE(Start());
    Files().OnFileOpen();
    EXPECT_EQ(m_prompts->openFolders, QStringList{Path(QStringLiteral("runs"))});
    Modify();
    EXPECT_FALSE(Files().OnFileSaveAs()); // the fake cancels
    EXPECT_EQ(m_prompts->saveSuggestions, QStringList{Path(QStringLiteral("runs/無題.vtr"))});
}

TEST_F(FileCommandsTest, RecentEntryThatCannotBeOpenedLeavesTheList) {
    const QString kept = WriteCapture(QStringLiteral("kept.vtr"), {5u});
    const QString gone = WriteCapture(QStringLiteral("gone.vtr"), {6u});
    m_app->RecentFiles().Add(kept);
    m_app->RecentFiles().Add(gone);
    QFile::remove(gone);
    Files().OnOpenRecent(0);
    EXPECT_EQ(m_app->RecentFiles().Files(), QStringList{kept});
    Files().OnOpenRecent(0);
    EXPECT_EQ(Doc().RawCount(), 1u);
    EXPECT_EQ(Doc().RawWord(0), 5u);
}

} // namespace
