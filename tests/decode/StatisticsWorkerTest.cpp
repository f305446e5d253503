#include "CaptureBuilder.h"
#include "WaitUntil.h"
#include "capture/CStoreReaders.h"
#include "decode/overview/CStatisticsWorker.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>

namespace {

constexpr LineTiming kTiming{9600, 10};

// Over three chunks of the store: bytes both ways with errors and line changes, and pauses of every size.
WordStore LongCapture() {
    CaptureBuilder b;
    std::uint32_t x = 12345;
    while (b.words.size() < 2 * WordStore::kChunkSize + 300000) {
        x = x * 1103515245 + 12345;
        const std::uint32_t r = x >> 8;
        if (r % 50 == 0) {
            b.Idle(r % 70000);
        } else {
            const CaptureWord flags = (r % 997 == 0 ? CW_P : 0) | (r % 1009 == 0 ? CW_F : 0) |
                                      (r % 400 < 3 ? CW_CTS : 0) | (r % 300 < 2 ? CW_DTR : 0);
            b.Word((r % 2 == 0 ? CW_TXD : 0) | flags | (r & 0xFF));
        }
    }
    return b.Store();
}

void ExpectSame(const CaptureStatistics& a, const CaptureStatistics& b) {
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.last, b.last);
    EXPECT_EQ(a.counts, b.counts);
    EXPECT_EQ(a.startMicroseconds, b.startMicroseconds);
    EXPECT_EQ(a.endMicroseconds, b.endMicroseconds);
    EXPECT_EQ(a.busiest, b.busiest);
    EXPECT_EQ(a.idleHistogram, b.idleHistogram);
    EXPECT_EQ(a.perSecond, b.perSecond);
}

// What a count told: its progress and its end.
struct Answers {
    std::mutex mutex;
    std::vector<std::uint64_t> progress;
    std::optional<std::optional<CaptureStatistics>> finished;

    CStatisticsWorker::Callbacks Callbacks(std::function<void()> onProgress = {},
                                           std::function<void()> onFinished = {}) {
        return {[this, onProgress](std::uint64_t done, std::uint64_t total) {
                    {
                        const std::lock_guard lock(mutex);
                        EXPECT_LE(done, total);
                        progress.push_back(done);
                    }
                    if (onProgress) {
                        onProgress();
                    }
                },
                [this, onFinished](std::optional<CaptureStatistics> stats) {
                    if (onFinished) {
                        onFinished();
                    }
                    const std::lock_guard lock(mutex);
                    finished = std::move(stats);
                }};
    }
    bool Finished() {
        const std::lock_guard lock(mutex);
        return finished.has_value();
    }
};

TEST(StatisticsWorkerTest, GivesTheFiguresOfTheSynchronousCountWithProgress) {
    const WordStore store = LongCapture();
    struct Range {
        std::uint64_t first;
        std::uint64_t last;
    };
    // Whole, across a chunk boundary, beyond the end, empty.
    for (const Range range :
         {Range{0, store.size()}, Range{WordStore::kChunkSize - 5000, WordStore::kChunkSize + 7},
          Range{store.size() - 10, store.size() + 100}, Range{500, 500}}) {
        Answers answers;
        CStatisticsWorker worker;
        worker.Start(store, range.first, range.last, kTiming, answers.Callbacks());
        ASSERT_TRUE(WaitUntil([&] { return answers.Finished(); }));
        worker.Cancel();
        ASSERT_TRUE(answers.finished->has_value()) << range.first;
        ExpectSame(**answers.finished, ComputeStatistics(store, range.first, range.last, kTiming));
        EXPECT_TRUE(std::is_sorted(answers.progress.begin(), answers.progress.end()));
    }
}

TEST(StatisticsWorkerTest, ACancelledCountEndsWithoutFigures) {
    const WordStore store = LongCapture();
    Answers answers;
    std::atomic<bool> reached{false};
    std::atomic<bool> go{false};
    CStatisticsWorker worker;
    worker.Start(store, 0, store.size(), kTiming, answers.Callbacks([&] {
        reached = true;
        while (!go) {
            std::this_thread::yield();
        }
    }));
    ASSERT_TRUE(WaitUntil([&] { return reached.load(); }));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        go = true;
    });
    worker.Cancel();
    release.join();
    ASSERT_TRUE(answers.Finished());
    EXPECT_FALSE(answers.finished->has_value());
}

// A change to the store that could move or alter the words being counted waits for the count, which
// stops and gives no figures. The count holds on at its first progress until the change has begun (the
// test's own lease is told to stop), so that the change always falls into the count; a count stopped
// before its first progress lets the test's lease go when it ends.
TEST(StatisticsWorkerTest, AChangeToTheStoreStopsTheCountBeforeItTouchesTheWords) {
    const std::vector<std::pair<const char*, std::function<void(WordStore&)>>> changes{
        {"mark",
         [](WordStore& s) {
             ASSERT_TRUE(s.Set(WordStore::kChunkSize + 3, s[WordStore::kChunkSize + 3] | CW_MARK));
         }},
        {"truncate", [](WordStore& s) { s.Truncate(100); }},
        {"replace", [](WordStore& s) { s = WordStore(); }},
        {"clear", [](WordStore& s) { s.clear(); }},
    };
    for (const auto& [name, change] : changes) {
        WordStore store = LongCapture();
        auto probe = std::make_unique<CStoreReaders::Lease>(store.Readers());
        Answers answers;
        CStatisticsWorker worker;
        worker.Start(store, 0, store.size(), kTiming,
                     answers.Callbacks(
                         [&probe] {
                             if (probe) {
                                 // Without the stop the count goes on after the bound and the test fails.
                                 (void)WaitUntil([&probe] { return probe->Stopped(); }, kWaitBound,
                                                 [] { std::this_thread::yield(); });
                                 probe.reset();
                             }
                         },
                         [&probe] { probe.reset(); }));
        change(store);
        ASSERT_TRUE(WaitUntil([&] { return answers.Finished(); })) << name;
        worker.Cancel();
        EXPECT_FALSE(answers.finished->has_value()) << name;
    }
}

TEST(StatisticsWorkerTest, TheStoreChangesAtOnceWhenNobodyCounts) {
    WordStore store = LongCapture();
    CStatisticsWorker worker;
    Answers answers;
    worker.Start(store, 0, 1000, kTiming, answers.Callbacks());
    ASSERT_TRUE(WaitUntil([&] { return answers.Finished(); }));
    worker.Cancel();
    ASSERT_TRUE(answers.finished->has_value());
    ASSERT_TRUE(store.Set(5, store[5] | CW_MARK));
    EXPECT_EQ(ComputeStatistics(store, 0, 1000, kTiming).counts.marks,
              answers.finished->value().counts.marks + 1);
}

} // namespace
