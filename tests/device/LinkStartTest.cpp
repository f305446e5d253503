#include "FakeDriver.h"
#include "RecordingSink.h"
#include "device/CCaptureLink.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

constexpr std::chrono::milliseconds kNoSettle{0};

TEST(LinkStart, StopThenStartClosesTheOldDeviceAndKeepsDelivering) {
    FakeDriver driver;
    RecordingSink sink;
    CCaptureLink link(driver, kNoSettle);
    ASSERT_TRUE(link.Start(CMonitorSetting{}, sink));
    EXPECT_TRUE(link.Running());
    driver.Feed({0, 0, 0, 1});
    ASSERT_TRUE(sink.WaitFor([](const auto& r) { return r.words.size() == 1; }));
    link.Stop();
    EXPECT_FALSE(link.Running());
    link.Join();
    const auto firstRun = driver.Calls();
    const auto config = std::find(firstRun.begin(), firstRun.end(), "Write 07");
    ASSERT_NE(config, firstRun.end());
    ASSERT_NE(config + 1, firstRun.end());
    EXPECT_EQ(config[1], "Write 0F");

    driver.ClearCalls();
    ASSERT_TRUE(link.Start(CMonitorSetting{}, sink));
    driver.Feed({0, 0, 0, 2});
    ASSERT_TRUE(sink.WaitFor([](const auto& r) { return r.words.size() == 2; }));
    link.Stop();
    link.Join();
    const auto calls = driver.Calls();
    ASSERT_GE(calls.size(), 4U);
    EXPECT_THAT(std::vector(calls.begin(), calls.begin() + 4),
                ElementsAre("ResetDevice", "Purge 3", "Close", "Open 0"));
    EXPECT_THAT(sink.Snapshot().words, ElementsAre(1U, 2U));
}

TEST(LinkStart, StartWhileRunningEndsTheOldReaderFirst) {
    FakeDriver driver;
    RecordingSink first;
    RecordingSink second;
    CCaptureLink link(driver, kNoSettle);
    ASSERT_TRUE(link.Start(CMonitorSetting{}, first));
    ASSERT_TRUE(link.Start(CMonitorSetting{}, second));
    driver.Feed({0, 0, 0, 3});
    ASSERT_TRUE(second.WaitFor([](const auto& r) { return r.words.size() == 1; }));
    EXPECT_EQ(first.WordCount(), 0U);
}

TEST(LinkStart, FailedOpenStartsNoReaderAndKeepsTheCause) {
    FakeDriver driver;
    driver.openStatus = d2xx::kDeviceNotOpened;
    driver.providerError = {provider::Cause::Permission, "/dev/bus/usb/001/004"};
    RecordingSink sink;
    CCaptureLink link(driver, kNoSettle);
    EXPECT_FALSE(link.Start(CMonitorSetting{}, sink));
    EXPECT_FALSE(link.Running());
    EXPECT_THAT(driver.Calls(), ElementsAre("Open 0"));
    EXPECT_EQ(link.LastFailure().kind, StartFailure::Kind::OpenFailed);
    EXPECT_EQ(link.LastFailure().status, d2xx::kDeviceNotOpened);
    EXPECT_EQ(link.LastFailure().error.cause, provider::Cause::Permission);
    EXPECT_EQ(link.LastFailure().error.text, "/dev/bus/usb/001/004");

    // A later success forgets the failure.
    driver.openStatus = d2xx::kOk;
    ASSERT_TRUE(link.Start(CMonitorSetting{}, sink));
    EXPECT_EQ(link.LastFailure().kind, StartFailure::Kind::None);
}

TEST(LinkStart, DriverThatCannotStartIsNeverCalled) {
    FakeDriver driver;
    driver.canStart = false;
    RecordingSink sink;
    {
        CCaptureLink link(driver, kNoSettle);
        EXPECT_FALSE(link.Start(CMonitorSetting{}, sink));
        EXPECT_EQ(link.LastFailure().kind, StartFailure::Kind::DriverUnavailable);
    }
    EXPECT_TRUE(driver.Calls().empty());
}

TEST(LinkStart, DeviceFailureEndsRunningAndTellsTheSink) {
    FakeDriver driver;
    RecordingSink sink;
    CCaptureLink link(driver, kNoSettle);
    ASSERT_TRUE(link.Start(CMonitorSetting{}, sink));
    driver.failStatus = true;
    ASSERT_TRUE(sink.WaitFor([](const auto& r) { return r.ended == 1; }));
    link.Join();
    EXPECT_FALSE(link.Running());
}

// The receiver of the end reads why the device was lost as soon as the end arrives, so the library's
// account is kept before the end is posted; a new session forgets it.
TEST(LinkStart, DeviceLostKeepsTheLibrarysAccountBeforeTheEndIsPosted) {
    class EndReadingSink final : public CaptureSink {
    public:
        explicit EndReadingSink(RecordingSink& record) : m_record(record) {}
        CCaptureLink* link = nullptr;
        provider::Error atEnd;
        void PostWords(std::vector<CaptureWord>&& words) override { m_record.PostWords(std::move(words)); }
        void PostPaint() override { m_record.PostPaint(); }
        void PostEnded(CaptureEnd reason) override {
            atEnd = link->LostError();
            m_record.PostEnded(reason);
        }

    private:
        RecordingSink& m_record;
    };
    FakeDriver driver;
    RecordingSink record;
    EndReadingSink sink(record);
    CCaptureLink link(driver, kNoSettle);
    sink.link = &link;
    ASSERT_TRUE(link.Start(CMonitorSetting{}, sink));
    driver.providerError = {provider::Cause::Io, "/dev/ttyUSB1: Input/output error"};
    driver.failStatus = true;
    ASSERT_TRUE(record.WaitFor([](const auto& r) { return r.ended == 1; }));
    link.Join();
    EXPECT_EQ(sink.atEnd.cause, provider::Cause::Io);
    EXPECT_EQ(sink.atEnd.text, "/dev/ttyUSB1: Input/output error");

    driver.failStatus = false;
    ASSERT_TRUE(link.Start(CMonitorSetting{}, sink));
    EXPECT_TRUE(link.LostError().text.empty());
}

TEST(LinkStart, DestructionJoinsTheReaderAndClosesTheDevice) {
    FakeDriver driver;
    RecordingSink sink;
    {
        CCaptureLink link(driver, kNoSettle);
        ASSERT_TRUE(link.Start(CMonitorSetting{}, sink));
    }
    EXPECT_EQ(driver.Calls().back(), "Close");
}

} // namespace
