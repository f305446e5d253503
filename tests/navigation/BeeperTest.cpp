#include "WaitUntil.h"
#include "navigation/CBeeper.h"
#include "navigation/ToneGenerator.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>

namespace {

// Blocks in Play until released; counts plays.
class GatedPlayer final : public ITonePlayer {
public:
    GatedPlayer(std::shared_future<void> gate, std::atomic<int>& plays, bool reachable)
        : m_gate(std::move(gate)), m_plays(plays), m_reachable(reachable) {}
    bool Play(std::span<const std::int16_t> samples) override {
        EXPECT_EQ(samples.size(), 4410u);
        ++m_plays;
        m_gate.wait();
        return m_reachable;
    }

private:
    std::shared_future<void> m_gate;
    std::atomic<int>& m_plays;
    bool m_reachable;
};

// Runs the event loop until `done` holds; false after the bound, which only guards a hang.
template <typename Predicate> bool WaitFor(Predicate done) {
    return WaitUntil(done, kWaitBound, [] {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    });
}

TEST(Beeper, NeverBlocksAndKeepsAtMostOneWaitingBeep) {
    std::promise<void> release;
    std::atomic<int> plays = 0;
    int bells = 0;
    {
        CBeeper beeper(std::make_unique<GatedPlayer>(release.get_future().share(), plays, true),
                       [&] { ++bells; });
        beeper.Beep();
        ASSERT_TRUE(WaitFor([&] { return plays == 1; }));
        // The player is stuck: these must return while it still is. Should they wait for it, the
        // watchdog frees the player after the bound, and the test fails instead of hanging.
        std::promise<void> beeped;
        auto watchdog = std::async(std::launch::async, [&release, done = beeped.get_future()] {
            if (done.wait_for(kWaitBound) == std::future_status::ready) {
                return true;
            }
            release.set_value();
            return false;
        });
        for (int i = 0; i < 50; ++i) {
            beeper.Beep();
        }
        beeped.set_value();
        ASSERT_TRUE(watchdog.get()) << "Beep waited for the player";
        release.set_value();
        ASSERT_TRUE(WaitFor([&] { return plays == 2; }));
    }
    EXPECT_EQ(plays, 2);
    EXPECT_EQ(bells, 0);
}

TEST(Beeper, RingsTheBellOnTheUserInterfaceThreadWithoutSoundServer) {
    std::promise<void> release;
    release.set_value();
    std::atomic<int> plays = 0;
    int bells = 0;
    QThread* bellThread = nullptr;
    CBeeper beeper(std::make_unique<GatedPlayer>(release.get_future().share(), plays, false), [&] {
        ++bells;
        bellThread = QThread::currentThread();
    });
    beeper.Beep();
    ASSERT_TRUE(WaitFor([&] { return bells == 1; }));
    EXPECT_EQ(bellThread, QCoreApplication::instance()->thread());
}

// The program's own beeper, with whatever sound the machine has: it beeps and ends without hanging.
TEST(Beeper, RealBeeperBeepsAndEnds) {
    CBeeper beeper;
    beeper.Beep();
    beeper.Beep();
}

} // namespace
