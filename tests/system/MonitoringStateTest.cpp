// The monitoring state is announced where it changes: Start, Stop, a box that goes away, a refused open.
#include "SimulatedBoxFixture.h"
#include "app/commands/CMonitorSession.h"

#include <QCoreApplication>
#include <QObject>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Collects the session's announcements in m_told, in order, and each test compares the whole list,
// so a missing, repeated or swapped one fails. Tests call StartOn after SetUp to choose the box's
// behaviour.
class MonitoringStateTest : public SimulatedBoxFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartOnSimulatedBox();
        // Connected last, so m_told holds nothing from the start-up above.
        QObject::connect(&m_app->Monitor(), &CMonitorSession::monitoringChanged,
                         [this](bool monitoring) { m_told.push_back(monitoring); });
    }
    void StartOn(const std::string& box) {
        // Set before OnStart, and replacing an earlier value, so that this start meets the chosen
        // scenario.
        setenv("VANTREL_BOXSIM", box.c_str(), 1);
        m_app->Monitor().OnStart();
    }

    std::vector<bool> m_told;
};

TEST_F(MonitoringStateTest, StartAndStopAreToldOnceEach) {
    StartOn("scenario=silent");
    ASSERT_TRUE(m_app->Monitoring());
    m_app->Monitor().OnStart(); // already monitoring: nothing changes
    m_app->Monitor().OnStop();
    m_app->Monitor().OnStop();
    EXPECT_FALSE(m_app->Monitoring());
    // Two starts and two stops leave one true and one false.
    EXPECT_EQ(m_told, (std::vector<bool>{true, false}));
}

TEST_F(MonitoringStateTest, ABoxThatGoesAwayEndsMonitoringAndTellsIt) {
    StartOn("scenario=unplug,seed=1,after=50");
    ASSERT_TRUE(m_app->Monitoring());
    ASSERT_TRUE(RunUntil([&] { return !m_app->Monitoring(); }));
    EXPECT_EQ(m_told, (std::vector<bool>{true, false}));
}

TEST_F(MonitoringStateTest, ARefusedOpenTellsNothing) {
    StartOn("scenario=nodevice");
    EXPECT_FALSE(m_app->Monitoring());
    // Not even a true followed by a false.
    EXPECT_TRUE(m_told.empty());
}

} // namespace
