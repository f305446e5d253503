// Another program shortens the file of an open capture: its words past the cut are gone from the mapping.
// Export, search, save and painting must not end the program (a read of a lost page raises SIGBUS);
// each tells the user, the words that are still there stay, and saving them is offered.
#include "AppFixture.h"
#include "FakeExportPrompts.h"
#include "app/commands/CCommandTable.h"
#include "app/commands/CFileCommands.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"
#include "command/CommandIds.h"
#include "navigation/SearchState.h"
#include "view/CVantrelView.h"

#include <QEventLoop>
#include <QTimer>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

// Two whole chunks (mapped) and a few words more (read into memory); the file is cut inside chunk 1.
constexpr std::uint64_t kWords = 2 * WordStore::kChunkSize + 300;
constexpr std::uint64_t kKept = WordStore::kChunkSize + 1000;
// A data word found only past the cut.
constexpr std::uint64_t kPastTheCut = WordStore::kChunkSize + 5000;

CaptureWord WordOf(std::uint64_t i) {
    return i == kPastTheCut ? (CW_DATA | 'Z') : (CW_DATA | CW_TXD | static_cast<CaptureWord>('a' + i % 20));
}

class ShortenedCaptureTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (!WordStore::CanBorrow()) {
            GTEST_SKIP() << "chunks are not whole pages here: the words are read, never mapped";
        }
        auto exportPrompts = std::make_unique<FakeExportPrompts>();
        m_export = exportPrompts.get();
        m_app->SetExportPrompts(std::move(exportPrompts));
        ASSERT_TRUE(Start());
        m_file = Path(QStringLiteral("cut.vtr")).toStdString();
        WordStore words;
        for (std::uint64_t i = 0; i < kWords; ++i) {
            words.push_back(WordOf(i));
        }
        ASSERT_TRUE(SaveCaptureFile(m_file, words).ok);
        ASSERT_TRUE(m_app->FileCommands().OpenDocumentFile(QString::fromStdString(m_file)));
        ASSERT_EQ(Doc().RawCount(), kWords);
        ASSERT_TRUE(Doc().Words().Borrowed(1));
        // Another program cuts the file under the open capture.
        ASSERT_EQ(::truncate(m_file.c_str(), static_cast<off_t>(kKept * sizeof(CaptureWord))), 0);
    }

    [[nodiscard]] CVantrelDoc& Doc() const { return m_app->Document(); }
    // Lets the event loop wait now and then, as it does between the user's doings.
    static bool RunUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 500 && !condition(); ++i) {
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return condition();
    }
    // The user was told of the cut once, and asked whether to save what is left.
    void ExpectTold() const {
        ASSERT_EQ(m_prompts->messages.size(), 1) << m_prompts->messages.join(u'\n').toStdString();
        EXPECT_TRUE(m_prompts->messages[0].contains(QStringLiteral("他のプログラムによって短くされた")))
            << m_prompts->messages[0].toStdString();
        EXPECT_EQ(m_prompts->saveQuestions.size(), 1);
    }
    // The words still in the file are the capture now, whole.
    void ExpectTheWordsLeft() const {
        ASSERT_EQ(Doc().RawCount(), kKept);
        for (std::uint64_t i = 0; i < kKept; i += 997) {
            ASSERT_EQ(Doc().RawWord(i), WordOf(i)) << i;
        }
        EXPECT_EQ(Doc().RawWord(kKept - 1), WordOf(kKept - 1));
    }

    std::string m_file;
    FakeExportPrompts* m_export = nullptr;
};

TEST_F(ShortenedCaptureTest, ExportTellsKeepsTheWordsLeftAndWritesNothingOfTheLostOnes) {
    const QString out = Path(QStringLiteral("out.csv"));
    m_export->choices.push_back({ExportFormat::Csv, false});
    m_export->names.push_back(out);
    m_app->Commands().Execute(ID_FILE_EXPORT);
    ExpectTold();
    ExpectTheWordsLeft();
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_FALSE(QFile::exists(out)) << "exported although words were gone";
    // Now the export of what is left.
    m_app->Commands().Execute(ID_FILE_EXPORT);
    EXPECT_TRUE(QFile::exists(out));
    EXPECT_EQ(m_prompts->messages.size(), 1);
}

TEST_F(ShortenedCaptureTest, SearchTellsAndFindsNothingPastTheCut) {
    m_app->View().MoveCursor({0, 0}, false);
    g_searchMode = SearchMode::Text;
    g_searchText = QStringLiteral("Z");
    m_app->Commands().Execute(ID_SEARCH_NEXT);
    ExpectTold();
    ExpectTheWordsLeft();
    m_app->Commands().Execute(ID_SEARCH_NEXT);
    EXPECT_EQ(m_app->View().Cursor(), (Cell{0, 0})) << "found a word that is gone";
}

TEST_F(ShortenedCaptureTest, SaveTellsAndSavesTheWordsLeftWhereTheUserSays) {
    const QString saved = Path(QStringLiteral("saved.vtr"));
    m_prompts->saveAnswers.push_back(IUserPrompts::SaveAnswer::Yes);
    m_prompts->saveNames.push_back(saved);
    m_app->Commands().Execute(ID_FILE_SAVE);
    ExpectTold();
    ExpectTheWordsLeft();
    WordStore words;
    ASSERT_TRUE(LoadCaptureFile(saved.toStdString(), words).ok);
    ASSERT_EQ(words.size(), kKept);
    for (std::uint64_t i = 0; i < kKept; ++i) {
        ASSERT_EQ(words[i], WordOf(i)) << i;
    }
    EXPECT_FALSE(Doc().IsModified());
}

// Painting the rows past the cut reads lost pages: they show as zeros for a moment, then the program
// notices, drops the lost words and tells the user.
TEST_F(ShortenedCaptureTest, PaintingTheLostRowsDoesNotEndTheProgram) {
    CVantrelView& view = m_app->View();
    view.resize(800, 600);
    std::int64_t row = 0;
    std::int64_t column = 0;
    ASSERT_TRUE(Doc().FindRowOf(kPastTheCut, &row, &column));
    view.MoveCursor({row, column}, false);
    EXPECT_FALSE(view.grab().isNull());
    ASSERT_TRUE(RunUntil([&] { return !m_prompts->messages.empty(); }));
    ExpectTold();
    ExpectTheWordsLeft();
    EXPECT_FALSE(view.grab().isNull());
}

// The same cut met by the capture's own operations while they run, past the checks above: a read of a
// lost page gives zeros instead of ending the program, and an export or a save fails with the cause.
TEST_F(ShortenedCaptureTest, OperationsThatMeetTheCutFailWithTheCause) {
    const WordStore& words = Doc().Words();
    EXPECT_EQ(words[kPastTheCut], 0U) << "a lost word reads as zeros";
    EXPECT_EQ(words.ReadableWords(), kKept);

    ExportOptions options{ExportFormat::Pcap, {0, words.size()}, {}, nullptr, {}};
    const FileResult exported = ExportCapture(Path(QStringLiteral("raw.txt")).toStdString(), words, options);
    EXPECT_FALSE(exported.ok);
    EXPECT_TRUE(exported.shortened);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("raw.txt"))));

    const FileResult saved = SaveCaptureFile(Path(QStringLiteral("raw.vtr")).toStdString(), words);
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("raw.vtr"))));
}

} // namespace
