// The whole program path (command table, controller, reader thread, posted events, view, document) on the
// simulated box when the box misbehaves: unplugged at any moment, never answering, stopping mid-word.
#include "MemoryLimit.h"
#include "SimulatedBoxFixture.h"
#include "WaitUntil.h"
#include "app/commands/CCommandTable.h"
#include "app/commands/CMonitorSession.h"
#include "app/window/CMainFrame.h"
#include "boxsim/FloodPattern.h"
#include "capture/CVantrelDoc.h"
#include "command/CommandIds.h"
#include "device/CWordAssembler.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr const char* kUnplugMessage = "エラー|モニタ装置との接続が切れました。モニタを停止しました。\n"
                                       "それまでに受信したデータは保持されています。";

class DeviceFaultsTest : public SimulatedBoxFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartOnSimulatedBox();
    }

    // Runs the event loop for a while.
    static void RunFor(std::chrono::milliseconds time) {
        RunUntil([] { return false; }, time);
    }

    void StartOn(const std::string& box) {
        setenv("VANTREL_BOXSIM", box.c_str(), 1);
        m_app->Monitor().OnStart();
    }
    // Stop, then every event the reader posted before it ended.
    void StopAndDrain() {
        m_app->Monitor().OnStop();
        m_app->Monitor().Join();
        QCoreApplication::processEvents();
    }

    [[nodiscard]] CVantrelDoc& Doc() const { return m_app->Document(); }
    [[nodiscard]] std::vector<CaptureWord> WordsFrom(std::uint64_t first) const {
        std::vector<CaptureWord> words;
        for (std::uint64_t i = first; i < Doc().RawCount(); ++i) {
            words.push_back(Doc().RawWord(i));
        }
        return words;
    }
    // Start and Stop as the user finds them.
    void ExpectIdleCommands(const char* where) const {
        m_app->Commands().UpdateAll();
        EXPECT_FALSE(m_app->Monitoring()) << where;
        EXPECT_TRUE(m_app->Commands().Action(ID_MONITOR_START)->isEnabled()) << where;
        EXPECT_FALSE(m_app->Commands().Action(ID_MONITOR_STOP)->isEnabled()) << where;
    }

    // The demo conversation of a seed, read through the whole path from a box unplugged late.
    std::vector<CaptureWord> Conversation(int seed, int bytes) {
        const std::uint64_t first = Doc().RawCount();
        StartOn("scenario=unplug,seed=" + std::to_string(seed) + ",after=" + std::to_string(bytes));
        EXPECT_TRUE(RunUntil([&] { return !m_app->Monitoring(); })) << "reference run, seed " << seed;
        StopAndDrain();
        return WordsFrom(first);
    }

    [[nodiscard]] static double CpuSeconds() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
};

TEST_F(DeviceFaultsTest, UnpluggedAtAHundredMomentsKeepsEveryWordAndStartsAgain) {
    constexpr int kSeeds = 2;
    constexpr int kReferenceBytes = 300;
    // The demo box answers in exchanges a few hundred milliseconds apart: most unplugs fall within the
    // first exchange, which arrives at once; every twentieth lies beyond the pause after it.
    std::map<int, std::vector<CaptureWord>> conversations;
    std::map<int, int> firstExchangeBytes;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        const std::vector<CaptureWord>& sent = conversations[seed] = Conversation(seed, kReferenceBytes);
        ASSERT_GE(sent.size() * 4, std::size_t{kReferenceBytes}) << seed;
        const auto pause = std::find_if(sent.begin() + 1, sent.end(), [](CaptureWord w) {
            return !IsDataWord(w) && IsIdleWord(w) && IdleMilliseconds(w) >= 300;
        });
        firstExchangeBytes[seed] = static_cast<int>(pause - sent.begin()) * 4;
        ASSERT_GT(firstExchangeBytes[seed], 8) << seed;
        ASSERT_LT(firstExchangeBytes[seed] + 8, kReferenceBytes) << seed;
    }
    m_prompts->messages.clear();

    std::mt19937 random(20240611);
    for (int n = 0; n < 100; ++n) {
        const int seed = 1 + n % kSeeds;
        const int quick = firstExchangeBytes[seed];
        const int after = n % 20 == 19
                              ? std::uniform_int_distribution<int>(quick + 1, kReferenceBytes)(random)
                              : std::uniform_int_distribution<int>(1, quick)(random);
        const std::uint64_t first = Doc().RawCount();
        StartOn("scenario=unplug,seed=" + std::to_string(seed) + ",after=" + std::to_string(after));
        ASSERT_TRUE(m_app->Monitoring()) << n;
        ASSERT_TRUE(RunUntil([&] { return !m_app->Monitoring(); })) << n << " after " << after;
        ExpectIdleCommands("after an unplug");

        // Every word delivered up to the failure is held, in order, and nothing else.
        const std::vector<CaptureWord> got = WordsFrom(first);
        const std::vector<CaptureWord>& sent = conversations[seed];
        ASSERT_GE(got.size(), static_cast<std::size_t>(after / 4)) << n << " after " << after;
        ASSERT_LE(got.size(), sent.size()) << n;
        EXPECT_TRUE(std::equal(got.begin(), got.end(), sent.begin())) << n << " after " << after;
        ASSERT_EQ(m_prompts->messages.size(), n + 1);
        // The library's own words for the failure follow the message.
        EXPECT_EQ(m_prompts->messages.back(),
                  QString::fromUtf8(kUnplugMessage) +
                      QStringLiteral("\n（模擬モニタ装置は %1 バイトの後で取り外されました。）").arg(after));
    }

    // The box back: Start works as before.
    const std::uint64_t held = Doc().RawCount();
    StartOn("scenario=demo,seed=1");
    ASSERT_TRUE(m_app->Monitoring());
    ASSERT_TRUE(RunUntil([&] { return Doc().RawCount() >= held + 20; }));
    StopAndDrain();
    ExpectIdleCommands("after the box came back");
    const std::vector<CaptureWord> again = WordsFrom(held);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), conversations[1].begin()));
    EXPECT_EQ(m_prompts->messages.size(), 100);
}

TEST_F(DeviceFaultsTest, BoxThatNeverAnswersKeepsMonitoringIdleUntilStop) {
    StartOn("scenario=silent");
    ASSERT_TRUE(m_app->Monitoring());
    RunFor(std::chrono::milliseconds(300));
    // The window's thread sleeps: what the process spends now is the reader's polling. Taken as a share
    // of the time that really passed, since a busy machine may wake the sleeper late.
    const double cpuBefore = CpuSeconds();
    QElapsedTimer slept;
    slept.start();
    QThread::msleep(500);
    const double share = (CpuSeconds() - cpuBefore) / (static_cast<double>(slept.elapsed()) / 1000.0);
    EXPECT_LT(share, 0.3) << "a silent line keeps a core busy";
    RunFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(m_app->Monitoring());
    EXPECT_EQ(Doc().RawCount(), 0U);

    StopAndDrain();
    ExpectIdleCommands("after Stop");
    EXPECT_EQ(Doc().RawCount(), 0U);
    EXPECT_TRUE(m_prompts->messages.isEmpty());
}

TEST_F(DeviceFaultsTest, StreamStoppingMidWordKeepsTheWholeWordsOnly) {
    const std::vector<CaptureWord> sent = Conversation(5, 200);
    ASSERT_GE(sent.size(), 30U);
    m_prompts->messages.clear();
    const std::uint64_t first = Doc().RawCount();

    StartOn("scenario=midword,seed=5,after=17");
    ASSERT_TRUE(RunUntil([&] { return Doc().RawCount() >= first + 17; }));
    RunFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(m_app->Monitoring());
    EXPECT_EQ(Doc().RawCount(), first + 17) << "the two bytes of the next word never become a word";

    StopAndDrain();
    ExpectIdleCommands("after Stop");
    const std::vector<CaptureWord> got = WordsFrom(first);
    ASSERT_EQ(got.size(), 17U);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), sent.begin()));
    EXPECT_TRUE(m_prompts->messages.isEmpty());

    // The fragment died with the session: the next one starts at a word boundary.
    StartOn("scenario=demo,seed=5");
    ASSERT_TRUE(RunUntil([&] { return Doc().RawCount() >= first + 17 + 10; }));
    StopAndDrain();
    const std::vector<CaptureWord> next = WordsFrom(first + 17);
    EXPECT_TRUE(std::equal(next.begin(), next.end(), sent.begin()));
}

TEST_F(DeviceFaultsTest, NoDeviceIsReportedAndChangesNothing) {
    EXPECT_EQ(m_app->MainFrame()->DriverText(), QStringLiteral("模擬モニタ装置"));
    StartOn("scenario=nodevice");
    ExpectIdleCommands("after a refused open");
    ASSERT_EQ(m_prompts->messages.size(), 1);
    EXPECT_TRUE(m_prompts->messages.front().startsWith(
        QStringLiteral("エラー|USBのオープンに失敗しました。\nUSB 機器が見つかりません。")))
        << m_prompts->messages.front().toStdString();
    EXPECT_EQ(Doc().RawCount(), 0U);
}

// A reader that failed just as the user stopped it posts its end late: the next session must not take
// it for its own.
TEST_F(DeviceFaultsTest, EndOfAStoppedSessionDoesNotStopTheNext) {
    StartOn("scenario=unplug,seed=3,after=40");
    ASSERT_TRUE(m_app->Monitoring());
    // The reader ends by itself; its end waits in the queue while the user stops and starts again.
    m_app->Monitor().Join();
    m_app->Monitor().OnStop();
    StartOn("scenario=demo,seed=1");
    ASSERT_TRUE(m_app->Monitoring());
    RunFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(m_app->Monitoring());
    EXPECT_TRUE(m_prompts->messages.isEmpty())
        << m_prompts->messages.join(QStringLiteral("; ")).toStdString();
    StopAndDrain();
}

// A flood into a process whose memory runs out: monitoring stops with a message, the program lives on
// and holds every word it took, in order. Run in a child process with a limited address space, set once
// the document has taken words: how far it gets after that depends on how far the user interface
// thread falls behind the reader. The window stays hidden, as Qt's raster engine paints large areas
// on threads of a pool that cannot start threads once the address space is used up, and then waits
// for them for ever.
TEST_F(DeviceFaultsTest, RunningOutOfMemoryStopsMonitoringAndKeepsTheWords) {
    if (!kAddressSpaceLimitWorks) {
        GTEST_SKIP() << kNoAddressSpaceLimit;
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr std::uint64_t kTakenBeforeTheLimit = 100'000;
    // The child ends without destructors: it takes its own folder (the journal of the flood, hundreds of
    // megabytes) away first.
    const auto leave = [this](int code) {
        m_dir.remove();
        std::_Exit(code);
    };
    const auto child = [this, &leave] {
        m_app->MainFrame()->hide();
        // The memory runs out here before the bound on the words waiting is reached.
        m_app->Monitor().SetMostBytesWaiting(std::numeric_limits<std::uint64_t>::max());
        StartOn("scenario=flood,rate=max");
        if (!m_app->Monitoring()) {
            leave(3);
        }
        if (!RunUntil([&] { return Doc().RawCount() >= kTakenBeforeTheLimit; }) ||
            !LimitAddressSpace(std::uint64_t{768} << 20)) {
            leave(2);
        }
        if (!RunUntil([&] { return !m_app->Monitoring(); }, std::chrono::seconds(120))) {
            leave(4);
        }
        m_app->Monitor().Join();
        QCoreApplication::processEvents();
        const QString expected = QStringLiteral("エラー|メモリが不足したため、モニタを停止しました。\n"
                                                "それまでに受信したデータは保持されています。");
        if (m_prompts->messages != QStringList{expected}) {
            leave(5);
        }
        const std::vector<CaptureWord> pattern = CWordAssembler::Assemble(MakeFloodPattern(1, 65536));
        if (Doc().RawCount() < kTakenBeforeTheLimit) {
            leave(6);
        }
        for (std::uint64_t i = 0; i < Doc().RawCount(); ++i) {
            if (Doc().RawWord(i) != pattern[i % pattern.size()]) {
                leave(7);
            }
        }
        leave(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

} // namespace
