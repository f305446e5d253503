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
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <utility>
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

// Whether the recovered `words` are a beginning of the conversation, with no torn or shifted word.
::testing::AssertionResult BeginsTheConversation(const WordStore& words, const WordStore& conversation) {
    if (words.size() > conversation.size()) {
        return ::testing::AssertionFailure() << words.size() << " words, more than the conversation";
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] != conversation[i]) {
            return ::testing::AssertionFailure() << "word " << i << " of " << words.size();
        }
    }
    return ::testing::AssertionSuccess();
}

// The counts of words received that a program started with --report-received prints, each with the
// moment this test read it: the program had received that many by then at the latest.
class ReceivedReports {
public:
    using Clock = std::chrono::steady_clock;
    explicit ReceivedReports(QProcess& program) : m_program(program) {}

    // Reads what the program printed, for `ms` milliseconds.
    void ReadFor(int ms) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
        do {
            m_program.waitForReadyRead(20);
            m_pending += m_program.readAllStandardOutput();
            for (qsizetype line; (line = m_pending.indexOf('\n')) >= 0;) {
                const QByteArray text = m_pending.left(line);
                m_pending.remove(0, line + 1);
                if (text.startsWith("received ")) {
                    m_reports.emplace_back(Clock::now(), text.mid(9).toULongLong());
                }
            }
        } while (Clock::now() < end);
    }
    // The most the program had received by `moment`, as far as its reports tell.
    [[nodiscard]] std::uint64_t ReceivedBy(Clock::time_point moment) const {
        std::uint64_t most = 0;
        for (const auto& [read, count] : m_reports) {
            if (read <= moment) {
                most = std::max(most, count);
            }
        }
        return most;
    }

private:
    QProcess& m_program;
    QByteArray m_pending;
    std::vector<std::pair<Clock::time_point, std::uint64_t>> m_reports;
};

class CrashRecovery : public ::testing::Test {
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

class CrashRecoveryTest : public CrashRecovery, public ::testing::WithParamInterface<int> {};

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
    // After the journal grew: a kill at no particular moment of the writer's rounds, up to more than the
    // second the check below looks back.
    std::uniform_int_distribution<int> killAfterMs(0, 2000);
    for (int kill = 0; kill < kKillsPerBatch; ++kill) {
        SCOPED_TRACE("batch " + std::to_string(batch) + ", kill " + std::to_string(kill));
        fs::remove_all(m_journals);
        QProcess monitor;
        monitor.setProcessEnvironment(m_env);
        monitor.start(TestHost(), common + QStringList{QStringLiteral("--autostart"),
                                                       QStringLiteral("--report-received")});
        ReceivedReports reports(monitor);
        ASSERT_TRUE(WaitUntil([&] {
            reports.ReadFor(0);
            const std::vector<fs::path> journals = Journals();
            return journals.size() == 1 && fs::file_size(journals[0]) > 0;
        })) << monitor.readAllStandardError().toStdString();
        // What the journal held before the kill is the least the next start may recover. The kill comes
        // at a random moment once the journal has grown past that, while it is being written.
        reports.ReadFor(extraMs(random));
        const std::uintmax_t heldBefore = fs::file_size(Journals()[0]);
        ASSERT_TRUE(WaitUntil([&] {
            reports.ReadFor(0);
            return fs::file_size(Journals()[0]) > heldBefore;
        })) << "the journal grows while the box talks";
        reports.ReadFor(killAfterMs(random));
        // Words the program had received a second before the kill are on the disk by then.
        const std::uint64_t receivedSecondBefore =
            reports.ReceivedBy(ReceivedReports::Clock::now() - std::chrono::seconds(1));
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
        EXPECT_GE(words.size(), receivedSecondBefore) << "the recovery lost more than the last second";
        EXPECT_TRUE(BeginsTheConversation(words, conversation));
    }
}

INSTANTIATE_TEST_SUITE_P(Batches, CrashRecoveryTest, ::testing::Range(0, kBatches));

// Two programs of other names monitor at once, each into a journal of its own; killed, each leaves its
// journal to the next start of its own name only.
TEST_F(CrashRecovery, ProgramsOfOtherNamesKeepTheirOwnJournals) {
    const WordStore conversation = Conversation();
    const QString replay = m_dir.filePath(QStringLiteral("conversation.vtr"));
    ASSERT_TRUE(SaveCaptureFile(replay.toStdString(), conversation).ok);
    m_env.insert(QStringLiteral("VANTREL_BOXSIM"), QStringLiteral("scenario=replay,file=") + replay);
    const QStringList names = {QStringLiteral("vantrel-one"), QStringLiteral("vantrel-two")};
    const auto journalOf = [&](const QString& name) {
        for (const fs::path& journal : Journals()) {
            if (journal.filename().string().rfind(name.toStdString() + ".", 0) == 0) {
                return journal;
            }
        }
        return fs::path();
    };

    std::vector<std::unique_ptr<QProcess>> monitors;
    for (const QString& name : names) {
        auto& monitor = monitors.emplace_back(std::make_unique<QProcess>());
        monitor->setProcessEnvironment(m_env);
        monitor->start(TestHost(),
                       {QStringLiteral("--noninteractive"), QStringLiteral("--program-name"), name,
                        QStringLiteral("--driver"), QStringLiteral("sim"), QStringLiteral("--autostart")});
    }
    EXPECT_TRUE(WaitUntil([&] {
        return std::all_of(names.begin(), names.end(), [&](const QString& name) {
            const fs::path journal = journalOf(name);
            return !journal.empty() && fs::file_size(journal) > 0;
        });
    }));
    for (const auto& monitor : monitors) {
        monitor->kill();
        ASSERT_TRUE(monitor->waitForFinished(static_cast<int>(kWaitBound.count())));
    }
    ASSERT_EQ(Journals().size(), 2U);
    const fs::path ours = journalOf(names[0]);
    const fs::path theirs = journalOf(names[1]);
    ASSERT_FALSE(ours.empty());
    ASSERT_FALSE(theirs.empty());
    const std::uintmax_t ourBytes = fs::file_size(ours);

    const QString recovered = m_dir.filePath(QStringLiteral("recovered.vtr"));
    QProcess next;
    next.setProcessEnvironment(m_env);
    next.start(TestHost(), {QStringLiteral("--noninteractive"), QStringLiteral("--program-name"), names[0],
                            QStringLiteral("--driver"), QStringLiteral("sim"), QStringLiteral("--recover"),
                            QStringLiteral("open"), QStringLiteral("--save-and-quit"), recovered});
    ASSERT_TRUE(next.waitForFinished(static_cast<int>(kWaitBound.count())));
    ASSERT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
    WordStore words;
    ASSERT_TRUE(LoadCaptureFile(recovered.toStdString(), words).ok);
    EXPECT_EQ(words.size() * 4, ourBytes / 4 * 4) << "its own journal was recovered";
    EXPECT_TRUE(BeginsTheConversation(words, conversation));
    EXPECT_TRUE(fs::exists(theirs)) << "the other program's journal is left to it";
}

} // namespace
