#pragma once

#include "capture/CMonitorSetting.h"
#include "device/CDriverBinding.h"
#include "device/CaptureSink.h"
#include "device/StartCapture.h"
#include "device/StartFailure.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

// One monitoring session after another on one box: the driver, the device handle, the stop request and
// the reader thread. Start, Stop and Join are called from one thread (the user interface thread).
class CCaptureLink {
public:
    // Drives its own binding; load the library with Binding().LoadDriver.
    CCaptureLink();
    // Drives another driver (tests); it must outlive the link.
    explicit CCaptureLink(CD2xxDriver& driver, std::chrono::milliseconds settleTime = kOpenSettleTime);
    // Joins the reader and closes the device.
    ~CCaptureLink();
    CCaptureLink(const CCaptureLink&) = delete;
    CCaptureLink& operator=(const CCaptureLink&) = delete;

    [[nodiscard]] CDriverBinding& Binding() { return m_binding; }
    [[nodiscard]] const CDriverBinding& Binding() const { return m_binding; }

    // Ends a previous reader, reopens and configures the box and starts the reader, which hands its
    // results to sink until it ends (the sink must stay alive until Join). False, with no thread
    // started, when the driver lacks entry points or the device cannot be opened; LastFailure says which.
    bool Start(const CMonitorSetting& setting, CaptureSink& sink);
    [[nodiscard]] const StartFailure& LastFailure() const { return m_failure; }
    // The pause after opening the device, before it is reset, for the next Start (a simulated box needs
    // none).
    void SetSettleTime(std::chrono::milliseconds time) { m_settleTime = time; }
    // The box the next Start opens: a serial number or an index of the device list; empty for device 0.
    void SetDevice(const std::string& device) { m_device = device; }
    [[nodiscard]] const std::string& Device() const { return m_device; }
    // Asks the reader to end at its next poll; does not wait.
    void Stop();
    // Waits until the reader has ended.
    void Join();
    // True while a reader thread is running (not yet stopped by a request or a device failure).
    [[nodiscard]] bool Running() const;
    // The library's account of the failure that ended the latest session (CaptureEnd::DeviceLost);
    // empty when it gave none. Kept before the end is posted, so the receiver of the end can read it.
    [[nodiscard]] provider::Error LostError() const;

private:
    // Passes the reader's results on, noting the library's account of a failure first.
    class LossRecorder;

    CDriverBinding m_binding;
    CD2xxDriver& m_driver;
    std::chrono::milliseconds m_settleTime;
    std::string m_device;
    d2xx::Handle m_handle = nullptr;
    StartFailure m_failure;
    mutable std::mutex m_lostMutex;
    provider::Error m_lostError;
    std::unique_ptr<LossRecorder> m_recorder;
    std::atomic<bool> m_stopRequest{false};
    std::atomic<bool> m_readerActive{false};
    std::thread m_reader;
};
