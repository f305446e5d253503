#include "FakeDriver.h"
#include "device/StartCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr std::chrono::milliseconds kNoSettle{0};

TEST(StartSequence, FirstStartOpensClearsDrainsAndConfigures) {
    FakeDriver driver;
    driver.Feed({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    d2xx::Handle handle = nullptr;
    ASSERT_TRUE(StartCapture(driver, handle, CMonitorSetting{}, kNoSettle));
    EXPECT_EQ(handle, FakeDriver::DeviceHandle());
    EXPECT_THAT(driver.Calls(), ElementsAre("Open 0", "ResetDevice", "Purge 3", "GetStatus", "Read 10",
                                            "GetStatus", "ResetDevice", "Purge 3", "Write 07"));
    EXPECT_EQ(driver.Waiting(), 0U);
}

TEST(StartSequence, AgainClosesThePreviousDeviceFirst) {
    FakeDriver driver;
    d2xx::Handle handle = FakeDriver::DeviceHandle();
    CMonitorSetting setting;
    setting.BaudRate = 57600;
    setting.Parity = 1;
    ASSERT_TRUE(StartCapture(driver, handle, setting, kNoSettle));
    EXPECT_THAT(driver.Calls(), ElementsAre("ResetDevice", "Purge 3", "Close", "Open 0", "ResetDevice",
                                            "Purge 3", "GetStatus", "ResetDevice", "Purge 3", "Write 1B"));
}

TEST(StartSequence, FailedOpenStopsThereAndLeavesNoHandle) {
    FakeDriver driver;
    driver.openStatus = d2xx::kDeviceNotFound;
    d2xx::Handle handle = FakeDriver::DeviceHandle();
    EXPECT_FALSE(StartCapture(driver, handle, CMonitorSetting{}, kNoSettle));
    EXPECT_EQ(handle, nullptr);
    EXPECT_THAT(driver.Calls(), ElementsAre("ResetDevice", "Purge 3", "Close", "Open 0"));
}

TEST(StartSequence, DrainOfABoxThatNeverStopsIsBounded) {
    FakeDriver driver;
    driver.endless = 100;
    d2xx::Handle handle = nullptr;
    ASSERT_TRUE(StartCapture(driver, handle, CMonitorSetting{}, kNoSettle));
    const auto calls = driver.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Read 100"), kMaxDrainRounds);
    EXPECT_EQ(calls.back(), "Write 07");
}

TEST(StartSequence, DrainStopsAtAFailedCall) {
    struct Case {
        bool failStatus, failRead;
        std::vector<std::string> drain;
    };
    const Case cases[] = {
        {true, false, {"GetStatus"}},
        {false, true, {"GetStatus", "Read 8"}},
    };
    for (const Case& c : cases) {
        FakeDriver driver;
        driver.Feed({1, 2, 3, 4, 5, 6, 7, 8});
        driver.failStatus = c.failStatus;
        driver.failRead = c.failRead;
        d2xx::Handle handle = nullptr;
        ASSERT_TRUE(StartCapture(driver, handle, CMonitorSetting{}, kNoSettle));
        std::vector<std::string> expected{"Open 0", "ResetDevice", "Purge 3"};
        expected.insert(expected.end(), c.drain.begin(), c.drain.end());
        expected.insert(expected.end(), {"ResetDevice", "Purge 3", "Write 07"});
        EXPECT_THAT(driver.Calls(), ElementsAreArray(expected));
    }
}

} // namespace
