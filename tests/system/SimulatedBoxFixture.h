#pragma once

#include "AppFixture.h"
#include "WaitUntil.h"
#include "app/commands/CMonitorSession.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <cstdlib>
#include <functional>

// The whole program on the simulated box, at the fastest line the box knows, without the pause after
// opening that a real box needs (tests start monitoring many times). The scenario is the test's
// (VANTREL_BOXSIM); monitoring is stopped and the variable cleared at the end.
class SimulatedBoxFixture : public AppFixture {
protected:
    void TearDown() override {
        if (m_app && m_app->Monitoring()) {
            m_app->Monitor().OnStop();
        }
        if (m_app) {
            m_app->Monitor().Join();
        }
        unsetenv("VANTREL_BOXSIM");
        AppFixture::TearDown();
    }

    void StartOnSimulatedBox() {
        const QByteArray binDir = qgetenv("VANTREL_BIN_DIR");
        const QString dir =
            binDir.isEmpty() ? QStringLiteral(VANTREL_BIN_DIR) : QString::fromLocal8Bit(binDir);
        ASSERT_TRUE(Start({QStringLiteral("--driver"), dir + QStringLiteral("/libvantrel-boxsim.so")}));
        m_app->m_monitorSetting.BaudRate = 115200;
        m_app->Monitor().SetOpenSettleTime(std::chrono::milliseconds(0));
    }

    // Runs the event loop until the condition holds; false after the limit, which only guards a hang.
    static bool RunUntil(const std::function<bool()>& condition,
                         std::chrono::milliseconds limit = kWaitBound) {
        return WaitUntil(condition, limit, [] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        });
    }
};
