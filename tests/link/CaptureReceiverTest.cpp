// The receiver of the reader's events: batches appended to the capture in order and told to its
// observers, the ends of sessions reported.
#include "MemoryLimit.h"
#include "capture/CVantrelDoc.h"
#include "capture/ICaptureObserver.h"
#include "link/CCaptureReceiver.h"
#include "link/CaptureEvents.h"

#include <QCoreApplication>
#include <QObject>
#include <cstdlib>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

std::vector<CaptureWord> Words(CaptureWord from, std::size_t count) {
    std::vector<CaptureWord> words;
    for (std::size_t i = 0; i < count; ++i) {
        words.push_back(CW_DATA | ((from + i) & CW_BYTE_MASK));
    }
    return words;
}

struct AppendedLog : ICaptureObserver {
    std::vector<WordsAppended> appended;
    void OnWordsAppended(const WordsAppended& a) override { appended.push_back(a); }
};

TEST(CaptureReceiver, PostedBatchesReachTheCaptureInOrderAndEndsAreReported) {
    CVantrelDoc doc;
    AppendedLog log;
    doc.AddObserver(&log);
    CCaptureReceiver receiver(doc);
    std::vector<std::pair<unsigned, CaptureEnd>> ends;
    QObject::connect(&receiver, &CCaptureReceiver::captureEnded,
                     [&ends](unsigned session, CaptureEnd reason) { ends.emplace_back(session, reason); });

    QCoreApplication::postEvent(&receiver, new CaptureDataEvent(1, Words(0, 3)));
    QCoreApplication::postEvent(&receiver, new CapturePaintEvent(1));
    QCoreApplication::postEvent(&receiver, new CaptureDataEvent(1, Words(3, 2)));
    QCoreApplication::postEvent(&receiver, new CaptureEndedEvent(1, CaptureEnd::DeviceLost));
    QCoreApplication::sendPostedEvents(&receiver);

    ASSERT_EQ(doc.RawCount(), 5u);
    const std::vector<CaptureWord> expected = Words(0, 5);
    for (std::uint64_t i = 0; i < doc.RawCount(); ++i) {
        EXPECT_EQ(doc.RawWord(i), expected[i]) << i;
    }
    EXPECT_EQ(log.appended, (std::vector<WordsAppended>{{0, 3, 3}, {3, 2, 2}}));
    EXPECT_EQ(ends, (std::vector<std::pair<unsigned, CaptureEnd>>{{1, CaptureEnd::DeviceLost}}));
    EXPECT_TRUE(doc.IsModified());
    doc.RemoveObserver(&log);
}

TEST(CaptureReceiver, AnEmptyBatchIsTakenAndTellsNobody) {
    CVantrelDoc doc;
    AppendedLog log;
    doc.AddObserver(&log);
    CCaptureReceiver receiver(doc);
    EXPECT_TRUE(receiver.OnCaptureData(1, {}));
    EXPECT_TRUE(log.appended.empty());
    doc.RemoveObserver(&log);
}

// A batch the capture cannot take ends its session, once: the session's later batches are dropped, so
// that the capture has no gap in its middle, and the next session's batches are taken again. Run in a
// child process with a limited address space.
TEST(CaptureReceiver, ABatchThatDoesNotFitEndsItsSessionAndItsLaterBatchesAreDropped) {
    if (!kAddressSpaceLimitWorks) {
        GTEST_SKIP() << kNoAddressSpaceLimit;
    }
    const auto child = [] {
        CVantrelDoc doc;
        CCaptureReceiver receiver(doc);
        std::vector<std::pair<unsigned, CaptureEnd>> ends;
        QObject::connect(
            &receiver, &CCaptureReceiver::captureEnded,
            [&ends](unsigned session, CaptureEnd reason) { ends.emplace_back(session, reason); });
        const std::vector<CaptureWord> big(3'000'000, CW_DATA | 0x41);
        const std::vector<CaptureWord> small = Words(0, 4);
        if (!LimitAddressSpace(std::uint64_t{96} << 20)) {
            std::_Exit(2);
        }
        int taken = 0;
        while (receiver.OnCaptureData(1, big)) {
            ++taken;
        }
        const std::uint64_t held = doc.RawCount();
        // Room again, but the failed session stays ended.
        LiftAddressSpaceLimit();
        if (taken == 0 || held != big.size() * static_cast<std::uint64_t>(taken) ||
            receiver.OnCaptureData(1, small) || doc.RawCount() != held) {
            std::_Exit(3);
        }
        if (ends != std::vector<std::pair<unsigned, CaptureEnd>>{{1, CaptureEnd::OutOfMemory}}) {
            std::_Exit(4);
        }
        if (!receiver.OnCaptureData(2, small) || doc.RawCount() != held + small.size()) {
            std::_Exit(5);
        }
        std::_Exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

} // namespace
