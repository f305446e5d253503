// The journal of the whole program on the simulated box: what it holds, when it goes, the question at
// the next start, and a journal that cannot be written.
#include "ProcessMaps.h"
#include "SimulatedBoxFixture.h"
#include "app/commands/CFileCommands.h"
#include "app/commands/CMonitorSession.h"
#include "app/window/CMainFrame.h"
#include "app/window/CStatusPanes.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class LiveJournalTest : public SimulatedBoxFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartOnSimulatedBox();
        setenv("VANTREL_BOXSIM", "scenario=flood,seed=3", 1);
    }
    // The program ends the way a crash leaves it: nothing asked, nothing removed.
    void EndWithoutClosing() {
        m_app->Monitor().Join();
        m_app.reset();
        MakeApp();
    }

    // Monitors until the document holds at least `words` words, then stops and takes every word posted.
    void ExpectJournalHoldsTheDocument();
    void Receive(std::uint64_t words) {
        const std::uint64_t target = Doc().RawCount() + words;
        m_app->Monitor().OnStart();
        ASSERT_TRUE(m_app->Monitoring()) << m_prompts->messages.join(u'\n').toStdString();
        ASSERT_TRUE(RunUntil([&] { return Doc().RawCount() >= target; }));
        m_app->Monitor().OnStop();
        m_app->Monitor().Join();
        ExpectJournalHoldsTheDocument();
    }

    [[nodiscard]] CVantrelDoc& Doc() const { return m_app->Document(); }
    [[nodiscard]] std::vector<CaptureWord> DocWords() const {
        std::vector<CaptureWord> words;
        for (std::uint64_t i = 0; i < Doc().RawCount(); ++i) {
            words.push_back(Doc().RawWord(i));
        }
        return words;
    }
    [[nodiscard]] fs::path JournalDir() const {
        return fs::path(Path(QStringLiteral("XDG_STATE_HOME")).toStdString()) / "vantrel";
    }
    [[nodiscard]] std::vector<fs::path> Journals() const {
        std::vector<fs::path> found;
        if (fs::exists(JournalDir())) {
            for (const auto& entry : fs::directory_iterator(JournalDir())) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
    [[nodiscard]] static std::vector<CaptureWord> FileWords(const fs::path& path) {
        WordStore store;
        EXPECT_TRUE(LoadCaptureFile(path.string(), store).ok);
        std::vector<CaptureWord> words;
        for (std::size_t i = 0; i < store.size(); ++i) {
            words.push_back(store[i]);
        }
        return words;
    }
};

// The journal takes the words as the reader hands them over, the document as the event loop delivers
// them: once the reader has ended, the journal has written all it was given, and the document has
// taken as many words, the one journal holds exactly the document's words. Both grow in the same
// batches, so equal sizes seen while either still grows could compare only a beginning.
void LiveJournalTest::ExpectJournalHoldsTheDocument() {
    const std::vector<fs::path> journals = Journals();
    ASSERT_EQ(journals.size(), 1U);
    CCaptureJournal* journal = m_app->Monitor().Journal().Active();
    ASSERT_NE(journal, nullptr);
    ASSERT_EQ(journal->Flush(), 0);
    const std::uintmax_t bytes = fs::file_size(journals[0]);
    EXPECT_TRUE(RunUntil([&] { return Doc().RawCount() * 4 >= bytes; }))
        << bytes << " bytes for " << Doc().RawCount() << " words";
    EXPECT_EQ(FileWords(journals[0]), DocWords());
}

TEST_F(LiveJournalTest, ReceivedWordsAreJournaledAfterTheOpenedOnes) {
    const std::string opened = Path(QStringLiteral("opened.vtr")).toStdString();
    WordStore words;
    for (CaptureWord w : {0x02803041u, 0x040003E8u, 0x12800042u}) {
        words.push_back(w);
    }
    ASSERT_TRUE(SaveCaptureFile(opened, words).ok);
    ASSERT_TRUE(m_app->FileCommands().OpenDocumentFile(QString::fromStdString(opened)));
    EXPECT_TRUE(Journals().empty()) << "no journal before monitoring";

    Receive(200);
    ExpectJournalHoldsTheDocument();
    struct stat info {};
    ASSERT_EQ(::stat(Journals()[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    const auto first = FileWords(Journals()[0]);
    EXPECT_EQ(std::vector<CaptureWord>(first.begin(), first.begin() + 3),
              (std::vector<CaptureWord>{0x02803041u, 0x040003E8u, 0x12800042u}));

    // A second session goes on in the same journal.
    Receive(100);
    ExpectJournalHoldsTheDocument();
}

// The journal goes only when the words are saved or the user said no to saving them.
TEST_F(LiveJournalTest, JournalIsRemovedOnlyWhenTheWordsAreSavedOrDiscarded) {
    using Answer = IUserPrompts::SaveAnswer;
    const struct {
        const char* what;
        std::function<void(CVantrelApp&, FakeUserPrompts&, const QString& saveAs)> act;
        bool removed;
    } cases[] = {
        {"save as",
         [](CVantrelApp& app, FakeUserPrompts& user, const QString& saveAs) {
             user.saveNames.push_back(saveAs);
             app.FileCommands().OnFileSaveAs();
         },
         true},
        {"new, not saved",
         [](CVantrelApp& app, FakeUserPrompts& user, const QString&) {
             user.saveAnswers.push_back(Answer::No);
             app.FileCommands().OnFileNew();
         },
         true},
        {"new, cancelled",
         [](CVantrelApp& app, FakeUserPrompts& user, const QString&) {
             user.saveAnswers.push_back(Answer::Cancel);
             app.FileCommands().OnFileNew();
         },
         false},
        {"save cancelled in the dialog",
         [](CVantrelApp& app, FakeUserPrompts& user, const QString&) {
             user.saveAnswers.push_back(Answer::Yes);
             app.FileCommands().OnFileNew();
         },
         false},
        {"save that fails",
         [](CVantrelApp& app, FakeUserPrompts& user, const QString& saveAs) {
             user.saveNames.push_back(saveAs + QStringLiteral(".missing/saved.vtr"));
             app.FileCommands().OnFileSaveAs();
         },
         false},
        {"open, not saved",
         [](CVantrelApp& app, FakeUserPrompts& user, const QString& saveAs) {
             WordStore other;
             other.push_back(0x02803041u);
             ASSERT_TRUE(SaveCaptureFile(saveAs.toStdString(), other).ok);
             user.saveAnswers.push_back(Answer::No);
             EXPECT_TRUE(app.FileCommands().OpenDocumentFile(saveAs));
         },
         true},
        {"open that fails, not saved",
         [](CVantrelApp& app, FakeUserPrompts& user, const QString& saveAs) {
             user.saveAnswers.push_back(Answer::No);
             EXPECT_FALSE(app.FileCommands().OpenDocumentFile(saveAs + QStringLiteral(".missing")));
         },
         false},
        {"exit, not saved",
         [](CVantrelApp& app, FakeUserPrompts& user, const QString&) {
             user.saveAnswers.push_back(Answer::No);
             app.MainFrame()->close();
         },
         true},
        {"exit, cancelled",
         [](CVantrelApp& app, FakeUserPrompts& user, const QString&) {
             user.saveAnswers.push_back(Answer::Cancel);
             app.MainFrame()->close();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Receive(50);
        ASSERT_EQ(Journals().size(), 1U);
        const std::uint64_t words = Doc().RawCount();
        c.act(*m_app, *m_prompts, Path(QStringLiteral("saved.vtr")));
        EXPECT_EQ(Journals().empty(), c.removed);
        if (!c.removed) {
            EXPECT_EQ(Doc().RawCount(), words) << "the document stays with its journal";
            ExpectJournalHoldsTheDocument();
        }
        m_prompts->saveAnswers.clear();
        m_prompts->saveNames.clear();
        // Every case starts from a fresh program with no journal.
        m_app->Monitor().ReleaseJournal();
        EndWithoutClosing();
        StartOnSimulatedBox();
    }
}

// Words borrowed from the journal are borrowed from the saved file once the save removed the journal,
// so that the journal's room on its disk is given back at once.
TEST_F(LiveJournalTest, SavedWordsAreMappedFromTheSavedFileNotTheRemovedJournal) {
    if (!WordStore::CanBorrow()) {
        GTEST_SKIP() << "chunks are not whole pages here: the words stay in memory";
    }
    Receive(2 * WordStore::kChunkSize + 100);
    const std::string journal = Journals().at(0).string();
    m_app->Monitor().Borrowing().Borrow();
    ASSERT_TRUE(Doc().Words().Borrowed(0));
    ASSERT_TRUE(Mapped(journal));
    const std::vector<CaptureWord> words = DocWords();
    const QString saved = Path(QStringLiteral("saved.vtr"));
    m_prompts->saveNames.push_back(saved);
    m_app->FileCommands().OnFileSaveAs();
    EXPECT_TRUE(Journals().empty());
    EXPECT_FALSE(Mapped(journal + " (deleted)")) << "the removed journal still holds its room";
    EXPECT_TRUE(Mapped(saved.toStdString()));
    EXPECT_EQ(DocWords(), words);
    EXPECT_EQ(FileWords(saved.toStdString()), words);
}

// The monitor commands lend the words to the journal by themselves, also those that reach the disk after
// Stop: no append and no status bar has to come by for the memory to be given back.
TEST_F(LiveJournalTest, WordsOnTheDiskLeaveTheMemoryAfterStopByThemselves) {
    if (!WordStore::CanBorrow()) {
        GTEST_SKIP() << "chunks are not whole pages here: the words stay in memory";
    }
    // Every word taken by the window while the journal still writes and flushes them: no append comes after.
    m_app->Monitor().OnStart();
    ASSERT_TRUE(m_app->Monitoring()) << m_prompts->messages.join(u'\n').toStdString();
    ASSERT_TRUE(RunUntil([&] { return Doc().RawCount() >= 3 * WordStore::kChunkSize + 100; }));
    m_app->Monitor().OnStop();
    m_app->Monitor().Join();
    CCaptureJournal* journal = m_app->Monitor().Journal().Active();
    ASSERT_NE(journal, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Doc().RawCount() >= journal->AppendedWords(); }));
    const std::size_t full = Doc().RawCount() / WordStore::kChunkSize;
    EXPECT_TRUE(RunUntil([&] {
        for (std::size_t k = 0; k < full; ++k) {
            if (!Doc().Words().Borrowed(k)) {
                return false;
            }
        }
        return true;
    })) << "full chunks still in memory after Stop";
    EXPECT_LE(Doc().MemoryBytes(), 2 * WordStore::kChunkBytes);
}

// A flood that the journal's disk or the window cannot follow ends monitoring with a message naming the
// cause, instead of holding ever more words in memory; the words received so far stay, journaled whole.
TEST_F(LiveJournalTest, AFloodBeyondTheWaitingBoundStopsMonitoringWithItsCause) {
    setenv("VANTREL_BOXSIM", "scenario=flood,rate=max,seed=3", 1);
    m_app->Monitor().SetMostBytesWaiting(4096);
    m_app->Monitor().OnStart();
    ASSERT_TRUE(m_app->Monitoring()) << m_prompts->messages.join(u'\n').toStdString();
    ASSERT_TRUE(RunUntil([&] { return !m_app->Monitoring(); }));
    m_app->Monitor().Join();
    ASSERT_EQ(m_prompts->messages.size(), 1);
    EXPECT_TRUE(m_prompts->messages[0].contains(QStringLiteral("追いつかない")))
        << m_prompts->messages[0].toStdString();
    EXPECT_GT(Doc().RawCount(), 0U);
    ExpectJournalHoldsTheDocument();
}

// A program that did not end properly leaves its journal; the next start asks about it each time until
// the user opens or deletes it.
TEST_F(LiveJournalTest, LeftJournalIsOfferedKeptOpenedAndDeletedAsTheUserSays) {
    Receive(300);
    const std::vector<CaptureWord> received = DocWords();
    EndWithoutClosing();

    m_prompts->recoveryAnswers = {IUserPrompts::RecoveryAnswer::Keep};
    StartOnSimulatedBox();
    ASSERT_EQ(m_prompts->recoveryQuestions.size(), 1);
    EXPECT_TRUE(m_prompts->recoveryQuestions[0].contains(
        QLocale().toString(static_cast<qulonglong>(received.size()))))
        << m_prompts->recoveryQuestions[0].toStdString();
    EXPECT_EQ(Doc().RawCount(), 0U);
    EXPECT_EQ(Journals().size(), 1U);
    EndWithoutClosing();

    m_prompts->recoveryAnswers = {IUserPrompts::RecoveryAnswer::Open};
    StartOnSimulatedBox();
    ASSERT_EQ(m_prompts->recoveryQuestions.size(), 1);
    EXPECT_EQ(DocWords(), received);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().GetPathName(), "");
    // Monitoring goes on in the recovered journal.
    Receive(100);
    ExpectJournalHoldsTheDocument();
    const std::vector<CaptureWord> more = DocWords();
    EndWithoutClosing();

    // Deleting asks once more, No by default: the journal holds the only copy of its words.
    m_prompts->recoveryAnswers = {IUserPrompts::RecoveryAnswer::Delete};
    StartOnSimulatedBox();
    EXPECT_EQ(m_prompts->recoveryQuestions.size(), 1);
    ASSERT_EQ(m_prompts->yesNoQuestions.size(), 1);
    const QString question = m_prompts->yesNoQuestions[0];
    EXPECT_TRUE(question.contains(QLocale().toString(static_cast<qulonglong>(more.size()))))
        << question.toStdString();
    EXPECT_TRUE(question.endsWith(QStringLiteral("ワードを削除します。元に戻せません。")))
        << question.toStdString();
    EXPECT_EQ(Journals().size(), 1U) << "a deletion not confirmed keeps the journal";
    EndWithoutClosing();

    m_prompts->recoveryAnswers = {IUserPrompts::RecoveryAnswer::Delete};
    m_prompts->yesNoAnswers = {true};
    StartOnSimulatedBox();
    EXPECT_EQ(m_prompts->recoveryQuestions.size(), 1);
    EXPECT_EQ(m_prompts->yesNoQuestions.size(), 1);
    EXPECT_EQ(Doc().RawCount(), 0U);
    EXPECT_TRUE(Journals().empty());
    EXPECT_GT(more.size(), received.size());
}

// Save As onto the recovered journal's own name is refused with a message and the dialog comes again;
// the words are saved under the next name, and nothing of them is lost.
TEST_F(LiveJournalTest, SaveAsOntoTheJournalsOwnNameIsRefusedAndLosesNothing) {
    Receive(300);
    const std::vector<CaptureWord> received = DocWords();
    EndWithoutClosing();
    m_prompts->recoveryAnswers = {IUserPrompts::RecoveryAnswer::Open};
    StartOnSimulatedBox();
    ASSERT_EQ(DocWords(), received);
    const std::vector<fs::path> journals = Journals();
    ASSERT_EQ(journals.size(), 1U);
    const QString journal = QString::fromStdString(journals[0].string());
    const QString saved = Path(QStringLiteral("saved.vtr"));
    // Also through a link to it.
    const QString link = Path(QStringLiteral("link.vtr"));
    fs::create_symlink(journals[0], link.toStdString());

    for (const QString& target : {journal, link}) {
        SCOPED_TRACE(target.toStdString());
        m_prompts->messages.clear();
        m_prompts->saveNames = {target, QString()};
        m_prompts->replaceAnswers = {true};
        EXPECT_FALSE(m_app->FileCommands().OnFileSaveAs());
        ASSERT_EQ(m_prompts->messages.size(), 1);
        EXPECT_TRUE(m_prompts->messages[0].contains(target)) << m_prompts->messages[0].toStdString();
        EXPECT_TRUE(m_prompts->replaceQuestions.isEmpty()) << "refused before any question";
        EXPECT_TRUE(Doc().IsModified());
        EXPECT_EQ(FileWords(journals[0]), received);
    }
    m_prompts->saveNames = {journal, saved};
    EXPECT_TRUE(m_app->FileCommands().OnFileSaveAs());
    EXPECT_EQ(FileWords(saved.toStdString()), received);
    EXPECT_TRUE(Journals().empty()) << "the words are saved: the journal goes";
}

// A journal directory that another user could change is not used: at the start it is named and the
// journal planted there is not offered; Start asks before monitoring without a journal.
TEST_F(LiveJournalTest, AJournalDirectoryOthersCanWriteIsRefusedAndMonitoringAsksFirst) {
    Receive(100);
    EndWithoutClosing();
    ASSERT_EQ(Journals().size(), 1U);
    ASSERT_EQ(::chmod(JournalDir().c_str(), 0777), 0);

    StartOnSimulatedBox();
    EXPECT_TRUE(m_prompts->recoveryQuestions.isEmpty()) << "nothing there is offered";
    ASSERT_EQ(m_prompts->messages.size(), 1);
    EXPECT_TRUE(m_prompts->messages[0].contains(QString::fromStdString(JournalDir().string())))
        << m_prompts->messages[0].toStdString();

    m_app->Monitor().OnStart();
    EXPECT_FALSE(m_app->Monitoring()) << "not without the user's leave";
    ASSERT_EQ(m_prompts->journalQuestions.size(), 1);
    EXPECT_TRUE(m_prompts->journalQuestions[0].contains(QString::fromStdString(JournalDir().string())));
    EXPECT_EQ(Journals().size(), 1U);

    m_prompts->journalAnswers = {true};
    m_app->Monitor().OnStart();
    ASSERT_TRUE(m_app->Monitoring());
    ASSERT_TRUE(RunUntil([&] { return Doc().RawCount() >= 100; }));
    m_app->Monitor().OnStop();
    m_app->Monitor().Join();
    EXPECT_EQ(Journals().size(), 1U) << "no journal made there";
    EXPECT_EQ(m_app->Monitor().Journal().Active(), nullptr);
}

// Journals that are not the user's own plain files are named at the start with the reason, and never
// offered; an empty one goes without a word.
TEST_F(LiveJournalTest, JournalsThatAreNotTheUsersOwnAreNamedAtTheStart) {
    Receive(100);
    EndWithoutClosing();
    ASSERT_EQ(Journals().size(), 1U);
    const fs::path journal = Journals()[0];
    const fs::path linked = fs::path(Path(QStringLiteral("linked.vtr")).toStdString());
    fs::create_hard_link(journal, linked);
    const fs::path empty = JournalDir() / "vantrel-test.1.0.vtr";
    std::ofstream{empty};
    const auto sizeBefore = fs::file_size(linked);

    StartOnSimulatedBox();
    EXPECT_TRUE(m_prompts->recoveryQuestions.isEmpty());
    ASSERT_EQ(m_prompts->messages.size(), 1);
    EXPECT_TRUE(m_prompts->messages[0].contains(QString::fromStdString(journal.string())))
        << m_prompts->messages[0].toStdString();
    EXPECT_TRUE(m_prompts->messages[0].contains(QStringLiteral("ハードリンク")))
        << m_prompts->messages[0].toStdString();
    EXPECT_FALSE(fs::exists(empty));
    // Monitoring makes a journal of its own and leaves the linked one alone.
    m_app->Monitor().OnStart();
    ASSERT_TRUE(m_app->Monitoring());
    ASSERT_TRUE(RunUntil([&] { return Doc().RawCount() >= 50; }));
    m_app->Monitor().OnStop();
    m_app->Monitor().Join();
    ASSERT_NE(m_app->Monitor().Journal().Active(), nullptr);
    EXPECT_NE(m_app->Monitor().Journal().Active()->Path(), journal.string());
    EXPECT_EQ(fs::file_size(linked), sizeBefore);
}

// A journal that can no longer grow stops monitoring with a message; the document keeps every word.
TEST_F(LiveJournalTest, JournalWriteFailureStopsMonitoringAndKeepsTheWords) {
    Receive(100);
    const auto journalBytes = static_cast<rlim_t>(fs::file_size(Journals()[0]));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{journalBytes + 4096 + 2, saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    m_app->Monitor().OnStart();
    const bool stopped = RunUntil([&] { return !m_app->Monitoring(); });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(stopped);
    m_app->Monitor().Join();
    QCoreApplication::processEvents();
    ASSERT_FALSE(m_prompts->messages.isEmpty());
    EXPECT_TRUE(m_prompts->messages.last().contains(QStringLiteral("モニタを停止しました")))
        << m_prompts->messages.last().toStdString();
    EXPECT_TRUE(m_prompts->messages.last().contains(QString::fromStdString(Journals()[0].string())))
        << "the message names the journal: " << m_prompts->messages.last().toStdString();
    EXPECT_GT(Doc().RawCount() * 4, journalBytes + 4096)
        << "the document has what the journal could not take";
    const std::vector<CaptureWord> kept = FileWords(Journals()[0]);
    const std::vector<CaptureWord> all = DocWords();
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), all.begin())) << "the journal begins the capture";

    // With room again, Start makes a whole journal anew.
    Receive(50);
    ExpectJournalHoldsTheDocument();
}

// The monitor pane shows the size of the journal's file as it grows, and a rate above 0 while words come.
TEST_F(LiveJournalTest, StatusBarShowsTheJournalsSizeWhileMonitoring) {
    m_app->Monitor().OnStart();
    ASSERT_TRUE(m_app->Monitoring());
    const CCaptureJournal* journal = m_app->Monitor().Journal().Active();
    ASSERT_NE(journal, nullptr);
    const QRegularExpression rate(QStringLiteral("  [1-9][0-9]* ワード/秒  記録 "));
    std::uintmax_t fileBytes = 0;
    // The file grows meanwhile, so its size and the text are compared until they are read between writes.
    EXPECT_TRUE(RunUntil([&] {
        m_app->StatusPanes().Refresh();
        fileBytes = fs::file_size(journal->Path());
        const QString text = m_app->StatusPanes().MonitorText();
        return fileBytes > 0 && text.contains(rate) &&
               text.contains(QStringLiteral("記録 ") +
                             QLocale().formattedDataSize(static_cast<qint64>(fileBytes)));
    })) << m_app->StatusPanes().MonitorText().toStdString()
        << " with a file of " << fileBytes << " bytes";
    m_app->Monitor().OnStop();
    m_app->Monitor().Join();
    ExpectJournalHoldsTheDocument();
}

// What the journal's file system reports reaches the monitor pane: a warning with the room left below
// 1 GiB, none with more room or when the file system cannot be asked.
TEST_F(LiveJournalTest, StatusBarWarnsOfLowRoomOnTheJournalsDisk) {
    const struct {
        const char* name;
        CJournalKeeper::SpaceProbe probe;
        std::optional<qint64> warned;
    } cases[] = {
        {"300 MiB free",
         [](const char*, struct statvfs* info) {
             *info = {};
             info->f_frsize = 4096;
             info->f_bavail = (300u << 20) / 4096;
             return 0;
         },
         qint64{300} << 20},
        {"100 GiB free",
         [](const char*, struct statvfs* info) {
             *info = {};
             info->f_frsize = 4096;
             info->f_bavail = (std::uint64_t{100} << 30) / 4096;
             return 0;
         },
         std::nullopt},
        {"no answer",
         [](const char*, struct statvfs*) {
             errno = EIO;
             return -1;
         },
         std::nullopt},
    };
    const QString warning = QStringLiteral("ディスクの空きわずか");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_app->Monitor().Journal().SetSpaceProbe(c.probe);
        m_app->Monitor().OnStart();
        ASSERT_TRUE(m_app->Monitoring());
        EXPECT_TRUE(RunUntil([&] {
            m_app->StatusPanes().Refresh();
            return m_app->StatusPanes().MonitorText().contains(QStringLiteral("記録 "));
        })) << m_app->StatusPanes().MonitorText().toStdString();
        const QString text = m_app->StatusPanes().MonitorText();
        if (c.warned) {
            EXPECT_TRUE(text.endsWith(warning + QStringLiteral(" (") +
                                      QLocale().formattedDataSize(*c.warned) + QStringLiteral(")")))
                << text.toStdString();
        } else {
            EXPECT_FALSE(text.contains(warning)) << text.toStdString();
        }
        m_app->Monitor().OnStop();
        m_app->Monitor().Join();
    }
}

} // namespace
