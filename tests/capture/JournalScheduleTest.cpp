// When the journal's writer writes and syncs: the real writer, run on a clock of the test's own through
// patterns of arrivals, writes every word within 200 ms and has it on the disk within a second.
#include "TempDir.h"
#include "capture/CCaptureJournal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using std::chrono::milliseconds;

// A clock that moves only when the test moves it. The test waits until the writer has seen the latest
// move (or append) and waits again, so it knows to the millisecond when each word was written.
class CStepClock final : public IJournalClock {
public:
    Clock::time_point Now() override { return Clock::time_point{} + milliseconds(m_nowMs.load()); }

    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                   Clock::time_point deadline, const std::function<bool()>& ready) override {
        {
            std::lock_guard state(m_stateMutex);
            m_writerMutex = lock.mutex();
            m_writerWake = &wake;
        }
        for (;;) {
            const std::uint64_t seen = m_moves.load();
            if (ready() || Now() >= deadline) {
                return;
            }
            {
                std::lock_guard state(m_stateMutex);
                m_waitingAfter = seen;
            }
            m_state.notify_all();
            wake.wait(lock);
            std::lock_guard state(m_stateMutex);
            m_waitingAfter = kBusy;
        }
    }

    [[nodiscard]] std::int64_t NowMs() const { return m_nowMs.load(); }
    void Set(std::int64_t ms) {
        Move([&] { m_nowMs.store(ms); });
    }
    // After an append: the writer is to look again.
    void Touch() {
        Move([] {});
    }
    // Until the writer waits having seen every move; false after a minute (a hang).
    [[nodiscard]] bool WaitForWriter() {
        std::unique_lock state(m_stateMutex);
        return m_state.wait_for(state, std::chrono::minutes(1),
                                [&] { return m_waitingAfter == m_moves.load(); });
    }

private:
    static constexpr std::uint64_t kBusy = std::numeric_limits<std::uint64_t>::max();

    // Under the writer's lock, so that a writer about to wait never misses the move.
    template <typename Change> void Move(Change&& change) {
        std::mutex* writerMutex = nullptr;
        std::condition_variable* writerWake = nullptr;
        {
            std::lock_guard state(m_stateMutex);
            writerMutex = m_writerMutex;
            writerWake = m_writerWake;
        }
        if (writerMutex != nullptr) {
            std::lock_guard writer(*writerMutex);
            change();
            m_moves.fetch_add(1);
        } else {
            change();
            m_moves.fetch_add(1);
        }
        if (writerWake != nullptr) {
            writerWake->notify_all();
        }
    }

    std::atomic<std::int64_t> m_nowMs{0};
    std::atomic<std::uint64_t> m_moves{0};
    std::mutex m_stateMutex;
    std::condition_variable m_state;
    std::uint64_t m_waitingAfter = kBusy;
    std::mutex* m_writerMutex = nullptr;
    std::condition_variable* m_writerWake = nullptr;
};

// The sync of the disk under test: it takes g_syncCostMs of the clock and notes when which bytes were
// on the disk.
CStepClock* g_clock = nullptr;
std::int64_t g_syncCostMs = 0;
std::mutex g_syncsMutex;
std::vector<std::pair<std::int64_t, std::int64_t>> g_syncs; // (time done, bytes synced)

int TimedSync(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return -1;
    }
    g_clock->Set(g_clock->NowMs() + g_syncCostMs);
    std::lock_guard lock(g_syncsMutex);
    g_syncs.emplace_back(g_clock->NowMs(), info.st_size);
    return ::fdatasync(fd);
}

// Arrivals of words: (millisecond, words), in time order.
using Arrivals = std::vector<std::pair<std::int64_t, std::size_t>>;

Arrivals Every(std::int64_t fromMs, std::int64_t toMs, std::int64_t stepMs, std::size_t words) {
    Arrivals arrivals;
    for (std::int64_t t = fromMs; t < toMs; t += stepMs) {
        arrivals.emplace_back(t, words);
    }
    return arrivals;
}

struct Latency {
    milliseconds write{0};
    milliseconds sync{0};
};

// Runs a journal with the default timing over `arrivals`, a millisecond at a time, until three seconds
// after the last; the worst time from a word's arrival to its write and to its sync (an hour when never).
Latency RunJournal(const TempDir& dir, const Arrivals& arrivals, std::int64_t syncCostMs) {
    const std::string path = dir / "journal.vtr";
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    CStepClock clock;
    g_clock = &clock;
    g_syncCostMs = syncCostMs;
    g_syncs.clear();
    CCaptureJournal::Timing timing;
    timing.syncFile = TimedSync;
    timing.clock = &clock;

    std::vector<std::int64_t> writtenAt(arrivals.size(), -1);
    std::vector<std::uint64_t> endBytes; // each arrival's last byte in the file
    const std::int64_t end = arrivals.back().first + 3000;
    {
        CCaptureJournal journal(path, fd, 0, timing);
        EXPECT_TRUE(clock.WaitForWriter());
        const std::vector<CaptureWord> words(4096, 0x02000041u);
        std::uint64_t appended = 0;
        std::size_t next = 0;
        std::size_t written = 0;
        while (clock.NowMs() <= end) {
            const std::int64_t now = clock.NowMs();
            for (; written < next && endBytes[written] <= journal.Bytes(); ++written) {
                writtenAt[written] = now;
            }
            if (next < arrivals.size() && arrivals[next].first <= now) {
                for (; next < arrivals.size() && arrivals[next].first <= now; ++next) {
                    for (std::size_t left = arrivals[next].second; left > 0;) {
                        const std::size_t n = std::min(left, words.size());
                        journal.Append({words.data(), n});
                        left -= n;
                    }
                    appended += arrivals[next].second;
                    endBytes.push_back(appended * 4);
                }
                clock.Touch();
            } else {
                clock.Set(now + 1);
            }
            if (!clock.WaitForWriter()) {
                ADD_FAILURE() << "the writer did not come back to wait at " << now << " ms";
                break;
            }
        }
    }
    g_clock = nullptr;

    Latency worst;
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        const std::int64_t arrival = arrivals[i].first;
        const milliseconds write =
            writtenAt[i] < 0 ? std::chrono::hours(1) : milliseconds(writtenAt[i] - arrival);
        worst.write = std::max(worst.write, write);
        milliseconds sync = std::chrono::hours(1);
        for (const auto& [time, bytes] : g_syncs) {
            if (i < endBytes.size() && static_cast<std::uint64_t>(bytes) >= endBytes[i]) {
                sync = milliseconds(time - arrival);
                break;
            }
        }
        worst.sync = std::max(worst.sync, sync);
    }
    return worst;
}

// A received word reaches the kernel within 200 ms and the disk within 1 s, whatever the pattern of
// arrivals, with the writer's default timing and on a fast or a slow disk.
TEST(JournalScheduleTest, WordsAreWrittenWithin200MsAndSyncedWithinASecond) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    Arrivals burstThenPause = Every(0, 300, 1, 1);
    burstThenPause.emplace_back(2300, 1);
    burstThenPause.emplace_back(2301, 1);
    const struct {
        const char* name;
        Arrivals arrivals;
    } patterns[] = {
        {"a single word", {{0, 1}}},
        {"a single word after a quiet while", {{1234, 1}}},
        {"a steady stream", Every(0, 3000, 7, 1)},
        {"a word just after each write", Every(0, 3000, 101, 1)},
        {"a flood", Every(0, 2000, 1, 2000)},
        {"a pause after a burst", burstThenPause},
    };
    const struct {
        const char* name;
        std::int64_t syncMs;
    } disks[] = {{"fast disk", 1}, {"slow disk", 50}};
    for (const auto& p : patterns) {
        for (const auto& d : disks) {
            const Latency worst = RunJournal(dir, p.arrivals, d.syncMs);
            EXPECT_LE(worst.write, milliseconds(200)) << p.name << ", " << d.name;
            EXPECT_LE(worst.sync, milliseconds(1000)) << p.name << ", " << d.name;
            // The clock moves only by the test: a word is never written before its round is due.
            EXPECT_GT(worst.write, milliseconds(0)) << p.name << ", " << d.name;
        }
    }
}

} // namespace
