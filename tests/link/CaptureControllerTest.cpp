#include "../device/FakeDriver.h"
#include "RefusedPosts.h"
#include "WaitUntil.h"
#include "boxsim/FloodPattern.h"
#include "capture/CCaptureJournal.h"
#include "device/CCaptureLink.h"
#include "device/CDriverBinding.h"
#include "device/CWordAssembler.h"
#include "device/DriverPath.h"
#include "link/CCaptureController.h"
#include "link/CaptureEvents.h"
#include "link/TsanAnnotations.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Keeps every capture event it receives, in order.
class Receiver final : public QObject {
public:
    struct Item {
        char kind; // 'W' words, 'P' paint, 'E' end
        unsigned session;
        std::vector<CaptureWord> words;
        CaptureEnd reason = CaptureEnd::DeviceLost;
    };

    bool event(QEvent* event) override {
        // Even the type of an event the reader made reaches this thread through Qt's queue, which the
        // thread sanitizer does not see (a no-op in other builds).
        TsanAcquire(event);
        if (event->type() == CaptureDataEvent::kType) {
            const auto* data = static_cast<CaptureDataEvent*>(event);
            items.push_back({'W', data->Session(), data->Words()});
            words.insert(words.end(), data->Words().begin(), data->Words().end());
            return true;
        }
        if (event->type() == CapturePaintEvent::EventType()) {
            items.push_back({'P', static_cast<CaptureEvent*>(event)->Session(), {}});
            return true;
        }
        if (event->type() == CaptureEndedEvent::EventType()) {
            const auto* ended = static_cast<CaptureEndedEvent*>(event);
            items.push_back({'E', ended->Session(), {}, ended->Reason()});
            return true;
        }
        return QObject::event(event);
    }
    [[nodiscard]] std::string Kinds() const {
        std::string kinds;
        for (const Item& item : items) {
            kinds += item.kind;
        }
        return kinds;
    }
    [[nodiscard]] int DataEvents() const {
        return static_cast<int>(
            std::count_if(items.begin(), items.end(), [](const Item& i) { return i.kind == 'W'; }));
    }

    std::vector<Item> items;
    std::vector<CaptureWord> words;
};

std::vector<std::uint8_t> WordBytes(CaptureWord word) {
    return {static_cast<std::uint8_t>(word >> 24), static_cast<std::uint8_t>(word >> 16),
            static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
}

// Waits (the bound only guards a hang) until the reader has taken everything fed so far.
bool WaitUntilRead(FakeDriver& driver) {
    const auto limit = std::chrono::steady_clock::now() + 60s;
    while (driver.Waiting() != 0) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool ProcessUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + 60s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Every case runs with the program's bound on the words of an event and with a bound of a few words,
// which the words that wait in these tests exceed many times.
class ControllerFixture : public ::testing::TestWithParam<std::size_t> {
protected:
    // Feeds `count` batches one at a time, each taken by the reader before the next, while the
    // receiver takes nothing: the words the reader read are returned.
    std::vector<CaptureWord> FeedBatchesUnread(int count, CaptureWord first) {
        std::vector<CaptureWord> fed;
        for (int i = 0; i < count; ++i) {
            const CaptureWord word = first + static_cast<CaptureWord>(i);
            m_driver.Feed(WordBytes(word));
            EXPECT_TRUE(WaitUntilRead(m_driver)) << i;
            fed.push_back(word);
        }
        return fed;
    }

    // The most data events that `words` words fed one at a time can take while the receiver is behind:
    // one per batch in flight, then the rest merged into events of at most the bound.
    [[nodiscard]] static int MostDataEvents(std::size_t words) {
        const auto inFlight = static_cast<std::size_t>(CCaptureController::kMaxBatchesInFlight);
        const std::size_t waiting = words > inFlight ? words - inFlight : 0;
        return static_cast<int>(inFlight + (waiting + GetParam() - 1) / GetParam());
    }
    // No data event holds more words than the bound.
    void ExpectBoundedEvents() const {
        for (const auto& item : m_receiver.items) {
            EXPECT_LE(item.words.size(), GetParam());
        }
    }

    FakeDriver m_driver;
    CCaptureLink m_link{m_driver, 0ms};
    CCaptureController m_controller{m_link, GetParam()};
    Receiver m_receiver;
};

INSTANTIATE_TEST_SUITE_P(EventBounds, ControllerFixture,
                         ::testing::Values(CCaptureController::kMaxEventWords, std::size_t{3}));

// While the receiver is behind, the reader goes on polling and the words wait merged, in order.
TEST_P(ControllerFixture, AReceiverThatFallsBehindNeverStopsTheReader) {
    ASSERT_TRUE(m_controller.Start(CMonitorSetting{}, &m_receiver));
    EXPECT_EQ(m_controller.Session(), 1U);
    const int batches = 4 * CCaptureController::kMaxBatchesInFlight;
    const std::vector<CaptureWord> fed = FeedBatchesUnread(batches, 0x02000000);

    ASSERT_TRUE(ProcessUntil([&] { return m_receiver.words.size() == fed.size(); }));
    EXPECT_EQ(m_receiver.words, fed);
    EXPECT_LE(m_receiver.DataEvents(), MostDataEvents(fed.size()));
    ExpectBoundedEvents();
    for (const auto& item : m_receiver.items) {
        EXPECT_EQ(item.session, 1U);
    }
}

// Words wait in memory for the receiver or the journal's disk up to a bound only: beyond it the session
// ends by itself, the reason told after every word it took, which are the journal's too. (A line faster
// than the window or the disk would otherwise cost ever more memory.)
class WaitingBound : public ControllerFixture {
protected:
    static constexpr std::size_t kMostWords = 16;

    // Feeds words one at a time until the reader ends; the receiver takes none unless `withJournal`,
    // whose journal writes but never flushes to the disk meanwhile.
    void ExpectTheSessionEnds(bool withJournal, CaptureEnd reason) {
        m_controller.SetMostBytesWaiting(kMostWords * sizeof(CaptureWord));
        const auto dir =
            std::filesystem::temp_directory_path() / ("controller-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::unique_ptr<CCaptureJournal> journal;
        if (withJournal) {
            const std::string path = (dir / "journal.vtr").string();
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            journal = std::make_unique<CCaptureJournal>(
                path, fd, 0, CCaptureJournal::Timing{10ms, std::chrono::hours(1), ::fdatasync});
        }
        ASSERT_TRUE(m_controller.Start(CMonitorSetting{}, &m_receiver, journal.get()));
        std::vector<CaptureWord> fed;
        for (CaptureWord word = 0x02000000; m_link.Running() && fed.size() < 1000; ++word) {
            m_driver.Feed(WordBytes(word));
            ASSERT_TRUE(WaitUntil([&] { return m_driver.Waiting() == 0 || !m_link.Running(); }));
            if (m_driver.Waiting() == 0) {
                fed.push_back(word);
            }
            if (withJournal) {
                QCoreApplication::processEvents();
            }
        }
        EXPECT_FALSE(m_link.Running()) << "the reader still reads with " << fed.size() << " words waiting";
        m_controller.Join();
        ASSERT_TRUE(
            ProcessUntil([&] { return !m_receiver.items.empty() && m_receiver.items.back().kind == 'E'; }));
        EXPECT_EQ(m_receiver.items.back().reason, reason);
        EXPECT_EQ(m_receiver.Kinds().find('E'), m_receiver.Kinds().size() - 1);
        EXPECT_EQ(m_receiver.words, fed);
        EXPECT_LE(fed.size(), kMostWords + 2 * CCaptureController::kMaxBatchesInFlight);
        if (journal) {
            EXPECT_EQ(journal->Flush(), 0);
            EXPECT_EQ(journal->AppendedWords(), fed.size());
        }
        journal.reset();
        std::filesystem::remove_all(dir);
    }
};

INSTANTIATE_TEST_SUITE_P(EventBounds, WaitingBound,
                         ::testing::Values(CCaptureController::kMaxEventWords, std::size_t{3}));

TEST_P(WaitingBound, AReceiverTooFarBehindEndsTheSession) {
    ExpectTheSessionEnds(false, CaptureEnd::WindowBehind);
}

TEST_P(WaitingBound, ADiskTooFarBehindEndsTheSession) {
    ExpectTheSessionEnds(true, CaptureEnd::DiskBehind);
}

// A paint or an end that came after waiting words is delivered after them.
TEST_P(ControllerFixture, TheEndComesAfterTheWordsThatWaited) {
    ASSERT_TRUE(m_controller.Start(CMonitorSetting{}, &m_receiver));
    const std::vector<CaptureWord> fed =
        FeedBatchesUnread(2 * CCaptureController::kMaxBatchesInFlight, 0x01000000);
    m_driver.failStatus = true;
    m_controller.Join();

    ASSERT_TRUE(
        ProcessUntil([&] { return !m_receiver.items.empty() && m_receiver.items.back().kind == 'E'; }));
    EXPECT_EQ(m_receiver.words, fed);
    EXPECT_EQ(m_receiver.items.back().reason, CaptureEnd::DeviceLost);
    EXPECT_EQ(m_receiver.Kinds().find('E'), m_receiver.Kinds().size() - 1);
    ExpectBoundedEvents();
}

// After the reader has ended, every word it handed over reaches the receiver at once, without the loop.
TEST_P(ControllerFixture, DeliverPendingHandsOverEveryWaitingWordNow) {
    ASSERT_TRUE(m_controller.Start(CMonitorSetting{}, &m_receiver));
    const std::vector<CaptureWord> fed =
        FeedBatchesUnread(3 * CCaptureController::kMaxBatchesInFlight, 0x01000000);
    m_controller.Stop();
    m_controller.Join();
    m_controller.DeliverPending();
    EXPECT_EQ(m_receiver.words, fed);
    ExpectBoundedEvents();
}

// Words of a stopped session that still wait are delivered before any of the next, under their own
// session number.
TEST_P(ControllerFixture, AStartDeliversTheLastSessionsWordsFirst) {
    ASSERT_TRUE(m_controller.Start(CMonitorSetting{}, &m_receiver));
    const std::vector<CaptureWord> first =
        FeedBatchesUnread(2 * CCaptureController::kMaxBatchesInFlight, 0x01000000);
    m_controller.Stop();
    ASSERT_TRUE(m_controller.Start(CMonitorSetting{}, &m_receiver));
    EXPECT_EQ(m_controller.Session(), 2U);
    const std::vector<CaptureWord> second = FeedBatchesUnread(3, 0x03000000);

    ASSERT_TRUE(ProcessUntil([&] { return m_receiver.words.size() == first.size() + second.size(); }));
    std::vector<CaptureWord> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(m_receiver.words, expected);
    unsigned lastSession = 1;
    for (const auto& item : m_receiver.items) {
        EXPECT_GE(item.session, lastSession);
        lastSession = item.session;
        if (item.kind == 'W') {
            EXPECT_EQ(item.session, item.words.front() < 0x03000000 ? 1U : 2U);
            EXPECT_EQ(item.session, item.words.back() < 0x03000000 ? 1U : 2U);
        }
    }
    ExpectBoundedEvents();
}

// The queue deletes an event it refuses inside the post, while the reader holds the controller's lock:
// the reader goes on, and the refused events hold no place of the events in flight, so later words
// are still delivered. The refused words are lost with their events.
TEST_P(ControllerFixture, EventsTheQueueRefusesNeitherBlockTheReaderNorKeepTheirPlaces) {
    ASSERT_TRUE(m_controller.Start(CMonitorSetting{}, &m_receiver));
    const std::vector<CaptureWord> before = FeedBatchesUnread(1, 0x01000000);
    RefusedPosts& refusing = PostsRefused();
    refusing.refused = 0;
    refusing.type = CaptureDataEvent::kType;
    refusing.receiver = &m_receiver;
    const int refused = 2 * CCaptureController::kMaxBatchesInFlight;
    FeedBatchesUnread(refused, 0x02000000);
    const bool allRefused = WaitUntil([&] { return refusing.refused.load() == refused; });
    refusing.receiver = nullptr;
    ASSERT_TRUE(allRefused) << refusing.refused.load();
    const std::vector<CaptureWord> after = FeedBatchesUnread(3, 0x03000000);

    ASSERT_TRUE(ProcessUntil([&] { return m_receiver.words.size() >= before.size() + after.size(); }));
    std::vector<CaptureWord> expected = before;
    expected.insert(expected.end(), after.begin(), after.end());
    EXPECT_EQ(m_receiver.words, expected);
    m_controller.Stop();
    m_controller.Join();
}

// Start ends a reader that was never asked to stop instead of waiting for it for ever.
TEST_P(ControllerFixture, StartStopsARunningReaderBeforeJoiningIt) {
    ASSERT_TRUE(m_controller.Start(CMonitorSetting{}, &m_receiver));
    auto restarted =
        std::async(std::launch::async, [&] { return m_controller.Start(CMonitorSetting{}, &m_receiver); });
    ASSERT_EQ(restarted.wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(restarted.get());
    EXPECT_EQ(m_controller.Session(), 2U);
}

// A controller that goes while its events are still queued takes its data events with it (each would
// tell the controller when it is delivered); words it had handed over and the receiver never took are
// the receiver's loss at exit, but nothing touches the controller afterwards.
TEST_P(ControllerFixture, DestructionWithEventsQueuedLeavesNoneThatReferToIt) {
    auto controller = std::make_unique<CCaptureController>(m_link);
    ASSERT_TRUE(controller->Start(CMonitorSetting{}, &m_receiver));
    FeedBatchesUnread(2 * CCaptureController::kMaxBatchesInFlight, 0x01000000);
    m_driver.failStatus = true; // the reader ends and posts its end
    controller.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(&m_receiver);
    EXPECT_EQ(m_receiver.DataEvents(), 0);
    EXPECT_TRUE(m_receiver.words.empty());
}

// The whole path on the simulated box: a flood as fast as the reader can take it, with the receiver
// busy now and then, arrives complete and in order.
TEST(ControllerOnTheSimulatedBox, AFloodArrivesWholeAndInOrder) {
    const char* binDir = std::getenv("VANTREL_BIN_DIR");
    const std::string dir = binDir != nullptr ? binDir : VANTREL_BIN_DIR;
    CDriverBinding binding;
    ASSERT_TRUE(binding.LoadDriver(dir + "/" + ProviderLibrary("sim"))) << binding.LastError();
    setenv("VANTREL_BOXSIM", "scenario=flood,rate=max", 1);
    CCaptureLink link(binding, 0ms);
    Receiver receiver;
    {
        CCaptureController controller(link);
        for (int session = 1; session <= 3; ++session) {
            ASSERT_TRUE(controller.Start(CMonitorSetting{}, &receiver));
            const std::size_t before = receiver.words.size();
            ASSERT_TRUE(ProcessUntil([&] { return receiver.words.size() > before + 200'000; }));
            // A receiver that stalls: the reader goes on meanwhile.
            std::this_thread::sleep_for(20ms);
            controller.Stop();
            controller.Join();
            QCoreApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(&receiver);
    }
    unsetenv("VANTREL_BOXSIM");

    const std::vector<CaptureWord> pattern = CWordAssembler::Assemble(MakeFloodPattern(1, 65536));
    std::size_t mismatches = 0;
    std::size_t offset = 0;
    unsigned session = 0;
    for (const auto& item : receiver.items) {
        if (item.kind != 'W') {
            continue;
        }
        if (item.session != session) {
            session = item.session;
            offset = 0; // every session's flood starts at the pattern's beginning
        }
        for (const CaptureWord word : item.words) {
            mismatches += word != pattern[offset % pattern.size()] ? 1 : 0;
            ++offset;
        }
    }
    EXPECT_EQ(session, 3U);
    EXPECT_EQ(mismatches, 0U);
}

} // namespace
