// The program killed at random moments while the simulated box talks: the next start recovers what it
// had received, as a beginning of the conversation with no torn or shifted word.
#include "PrivateProgramEnvironment.h"
#include "WaitUntil.h"
#include "capture/CaptureFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fifty kills in five batches of ten, each its own test, so that two cores run two batches at once.
constexpr int kBatches = 5;
constexpr int kKillsPerBatch = 10;
constexpr std::size_t kConversationWords = 400'000;

// Words that tell their place: mostly words of no kind, which the box sends at once, and every
// seventeenth a data word, which takes a character's time on the line.
WordStore Conversation() {
    WordStore words;
    for (std::size_t i = 0; i < kConversationWords; ++i) {
        const auto place = static_cast<CaptureWord>(i);
        words.push_back(i % 17 == 16 ? 0x02000000u | (place & 0xFFu) : place & 0x00FFFFFFu);
    }
    return words;
}

class CrashRecoveryTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_env = PrivateProgramEnvironment(m_dir);
        ASSERT_FALSE(m_env.isEmpty());
        m_journals = fs::path(m_dir.filePath(QStringLiteral("XDG_STATE_HOME/vantrel")).toStdString());
    }

    [[nodiscard]] static QString TestHost() { return QStringLiteral(VANTREL_BIN_DIR "/vantrel-testhost"); }

    [[nodiscard]] std::vector<fs::path> Journals() const {
        std::vector<fs::path> found;
        if (fs::exists(m_journals)) {
            for (const auto& entry : fs::directory_iterator(m_journals)) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    fs::path m_journals;
};

TEST_P(CrashRecoveryTest, KilledProgramLeavesABeginningOfWhatItReceived) {
    const WordStore conversation = Conversation();
    const QString replay = m_dir.filePath(QStringLiteral("conversation.vtr"));
    ASSERT_TRUE(SaveCaptureFile(replay.toStdString(), conversation).ok);
    m_env.insert(QStringLiteral("VANTREL_BOXSIM"), QStringLiteral("scenario=replay,file=") + replay);
    const QStringList common = {QStringLiteral("--noninteractive"), QStringLiteral("--program-name"),
                                QStringLiteral("vantrel-crash"), QStringLiteral("--driver"),
                                QStringLiteral("sim")};
    const QString recovered = m_dir.filePath(QStringLiteral("recovered.vtr"));

    const int batch = GetParam();
    std::mt19937 random(20240613 + batch);
    std::uniform_int_distribution<int> extraMs(0, 1500);
    for (int kill = 0; kill < kKillsPerBatch; ++kill) {
        SCOPED_TRACE("batch " + std::to_string(batch) + ", kill " + std::to_string(kill));
        fs::remove_all(m_journals);
        QProcess monitor;
        monitor.setProcessEnvironment(m_env);
        monitor.start(TestHost(), common + QStringList{QStringLiteral("--autostart")});
        ASSERT_TRUE(WaitUntil([&] {
            const std::vector<fs::path> journals = Journals();
            return journals.size() == 1 && fs::file_size(journals[0]) > 0;
        })) << monitor.readAllStandardError().toStdString();
        // What the journal held before the kill is the least the next start may recover. The kill comes
        // at a random moment once the journal has grown past that, while it is being written.
        QThread::msleep(static_cast<unsigned long>(extraMs(random)));
        const std::uintmax_t heldBefore = fs::file_size(Journals()[0]);
        ASSERT_TRUE(WaitUntil([&] { return fs::file_size(Journals()[0]) > heldBefore; }))
            << "the journal grows while the box talks";
        monitor.kill();
        ASSERT_TRUE(monitor.waitForFinished(static_cast<int>(kWaitBound.count())));
        ASSERT_EQ(Journals().size(), 1U) << "the killed program's journal is there";

        QFile::remove(recovered);
        QProcess next;
        next.setProcessEnvironment(m_env);
        next.start(TestHost(), common + QStringList{QStringLiteral("--recover"), QStringLiteral("open"),
                                                    QStringLiteral("--save-and-quit"), recovered});
        ASSERT_TRUE(next.waitForFinished(static_cast<int>(kWaitBound.count())));
        const QString stderrText = QString::fromUtf8(next.readAllStandardError());
        ASSERT_EQ(next.exitCode(), 0) << stderrText.toStdString();
        ASSERT_TRUE(stderrText.contains(QStringLiteral("recover: "))) << "the next start asks";

        WordStore words;
        ASSERT_TRUE(LoadCaptureFile(recovered.toStdString(), words).ok);
        EXPECT_GE(words.size() * 4, heldBefore / 4 * 4) << "the recovery lost words the journal held";
        ASSERT_LE(words.size(), conversation.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            ASSERT_EQ(words[i], conversation[i]) << "word " << i << " of " << words.size();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Batches, CrashRecoveryTest, ::testing::Range(0, kBatches));

} // namespace
