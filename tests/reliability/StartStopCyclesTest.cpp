// A thousand monitoring sessions on the simulated box, one after another on one link, over every kind of
// box: flooding, talking, silent, stopping mid-word and unplugged. Under ThreadSanitizer this is the
// race check of Start, Stop, the reader's end and the handle hand-over.
#include "WaitUntil.h"
#include "device/CCaptureLink.h"
#include "device/CDriverBinding.h"
#include "device/DriverPath.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <string>

namespace {

// Counts what the reader posts and lets the test wait for more words or for the end.
class CountingSink final : public CaptureSink {
public:
    void PostWords(std::vector<CaptureWord>&& words) override {
        std::lock_guard lock(m_mutex);
        m_words += words.size();
        m_changed.notify_all();
    }
    void PostPaint() override {}
    void PostEnded(CaptureEnd /*reason*/) override {
        std::lock_guard lock(m_mutex);
        ++m_ended;
        m_changed.notify_all();
    }
    bool WaitForWordsAbove(std::size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kWaitBound, [&] { return m_words > count; });
    }
    bool WaitForEnded(int count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kWaitBound, [&] { return m_ended >= count; });
    }
    [[nodiscard]] std::size_t Words() {
        std::lock_guard lock(m_mutex);
        return m_words;
    }
    [[nodiscard]] int Ended() {
        std::lock_guard lock(m_mutex);
        return m_ended;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_words = 0;
    int m_ended = 0;
};

TEST(StartStopCycles, AThousandSessionsOnEveryKindOfBoxLeaveNoThreadBehind) {
    CDriverBinding binding;
    const char* binDir = std::getenv("VANTREL_BIN_DIR");
    ASSERT_TRUE(binding.LoadDriver(std::string(binDir != nullptr ? binDir : VANTREL_BIN_DIR) + "/" +
                                   ProviderLibrary("sim")))
        << binding.LastError();
    CountingSink sink;
    CCaptureLink link(binding, std::chrono::milliseconds(0));

    struct Box {
        const char* options;
        bool sends; // words arrive while the session runs
        bool ends;  // the box goes away by itself
    };
    const Box boxes[] = {{"scenario=flood,rate=max", true, false},
                         {"scenario=demo,seed=7", true, false},
                         {"scenario=silent", false, false},
                         {"scenario=midword,after=2", true, false},
                         {"scenario=unplug,after=8", true, true}};
    int unplugs = 0;
    const auto cycle = [&](int n) {
        const Box& box = boxes[n % std::size(boxes)];
        setenv("VANTREL_BOXSIM", box.options, 1);
        ASSERT_TRUE(link.Start(CMonitorSetting{}, sink)) << n << " " << box.options;
        if (box.ends) {
            ++unplugs;
            ASSERT_TRUE(sink.WaitForEnded(unplugs)) << n;
            link.Join();
            EXPECT_FALSE(link.Running()) << n;
        } else if (n % 25 == 0 && box.sends) {
            ASSERT_TRUE(sink.WaitForWordsAbove(sink.Words())) << n << " " << box.options;
            EXPECT_TRUE(link.Running()) << n;
        }
        link.Stop();
        // Every other session is stopped and left to end while the next Start waits for it.
        if (n % 2 == 0) {
            link.Join();
        }
    };
    // The first session may start helper threads of the runtime (sanitizers); count after it.
    cycle(0);
    link.Join();
    const long before = ThreadsOfThisProcess();
    for (int n = 1; n < 1000 && !::testing::Test::HasFatalFailure(); ++n) {
        cycle(n);
    }
    link.Join();
    unsetenv("VANTREL_BOXSIM");
    EXPECT_FALSE(link.Running());
    EXPECT_TRUE(WaitUntil([&] { return ThreadsOfThisProcess() <= before; }))
        << ThreadsOfThisProcess() << " threads, " << before << " before the sessions";
    // Only the unplugged boxes end a session by themselves.
    EXPECT_EQ(sink.Ended(), unplugs);
}

} // namespace
