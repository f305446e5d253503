/*
 * Stands in for a USB chip with a queue of received bytes, a plugged flag, a kernel driver flag
 * and a log of calls. The test's thread feeds bytes, pulls the plug or arms a failure while the
 * device under test reads from its own thread, so a single mutex guards all of this state. Most
 * calls go through Check, which logs them and then decides whether they fail. Read is not logged,
 * so the log does not depend on how often the reader polls.
 */
#pragma once

#include "providers/ftdi/IFtdiUsb.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// A chip behind the seam: bytes the test feeds arrive as the line would bring them, an empty read
// waits for the chip's latency, and the kernel driver's hold on the interface is tracked.
class FakeFtdiUsb final : public IFtdiUsb {
public:
    static constexpr std::chrono::milliseconds kLatency{2};

    void Feed(const std::vector<std::uint8_t>& bytes) {
        std::lock_guard lock(m_mutex);
        m_rx.insert(m_rx.end(), bytes.begin(), bytes.end());
        // Wakes a waiting Read at once instead of letting it sit out the latency.
        m_changed.notify_all();
    }
    // The cable is pulled: every transfer fails from now on, and what the chip held is gone.
    void Unplug() {
        std::lock_guard lock(m_mutex);
        m_plugged = false;
        // Empties only the chip's own queue; bytes the device has already read are out of reach
        // here.
        m_rx.clear();
        m_changed.notify_all();
    }
    // The queue is still as it was left while unplugged. Nobody needs waking, because Read does
    // not wait on an unplugged chip.
    void Replug() {
        std::lock_guard lock(m_mutex);
        m_plugged = true;
    }
    // The next call named `call` fails this way.
    void FailNext(const std::string& call, Failure failure) {
        std::lock_guard lock(m_mutex);
        // Holds one armed failure at a time; arming another replaces it.
        m_failCall = call;
        m_failure = failure;
    }
    // Returns a copy made under the lock, so a test can examine it while the reader thread goes
    // on.
    [[nodiscard]] std::vector<std::string> Calls() {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Lets a test drop the calls made by opening, so that it can compare the rest exactly.
    void ClearCalls() {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }
    [[nodiscard]] bool KernelDriverAttached() {
        std::lock_guard lock(m_mutex);
        return m_kernelDriver;
    }
    [[nodiscard]] std::vector<std::uint8_t> Written() {
        std::lock_guard lock(m_mutex);
        return m_written;
    }
    [[nodiscard]] std::size_t Waiting() {
        std::lock_guard lock(m_mutex);
        return m_rx.size();
    }

    Result List(std::vector<Chip>& chips) override {
        std::lock_guard lock(m_mutex);
        chips = {{"FAKE0001", "Fake FT232R", false}};
        return Check("List");
    }
    Result Open(const std::string& serial) override {
        std::lock_guard lock(m_mutex);
        // Failures are settled before the kernel driver is touched, so a failed open leaves the
        // interface with it.
        if (Result failed = Check("Open"); !failed.Ok()) {
            return failed;
        }
        // An empty serial takes the chip, whichever it is.
        if (!serial.empty() && serial != "FAKE0001") {
            return {0, Failure::NoDevice, "no chip " + serial};
        }
        m_kernelDriver = false;
        return {};
    }
    [[nodiscard]] std::string OpenSerial() const override { return "FAKE0001"; }
    // Bypasses Check and so cannot fail: even an unplugged chip gives the interface back to the
    // kernel driver.
    void Close() override {
        std::lock_guard lock(m_mutex);
        m_calls.emplace_back("Close");
        m_kernelDriver = true;
    }
    Result Reset() override { return Simple("Reset"); }
    // Takes the lock itself instead of using Simple, because the queue must change under the same
    // lock as the log.
    Result PurgeRx() override {
        std::lock_guard lock(m_mutex);
        m_rx.clear();
        return Check("PurgeRx");
    }
    Result PurgeTx() override { return Simple("PurgeTx"); }
    Result SetLatency(int milliseconds) override {
        return Simple("SetLatency " + std::to_string(milliseconds));
    }
    Result SetBaudRate(int baudRate) override { return Simple("SetBaudRate " + std::to_string(baudRate)); }
    // Enum values are logged as integers, so tests compare text such as "SetLineProperty 7 2 2".
    Result SetLineProperty(int dataBits, StopBits stopBits, Parity parity) override {
        return Simple("SetLineProperty " + std::to_string(dataBits) + " " +
                      std::to_string(static_cast<int>(stopBits)) + " " +
                      std::to_string(static_cast<int>(parity)));
    }
    Result SetFlowControl(Flow flow, std::uint8_t xon, std::uint8_t xoff) override {
        return Simple("SetFlowControl " + std::to_string(static_cast<int>(flow)) + " " + std::to_string(xon) +
                      " " + std::to_string(xoff));
    }
    Result Write(const std::uint8_t* bytes, int count) override {
        std::lock_guard lock(m_mutex);
        Result result = Check("Write");
        // A failed write stores nothing and leaves the count at 0; a good one takes all bytes at
        // once.
        if (result.Ok()) {
            m_written.insert(m_written.end(), bytes, bytes + count);
            result.value = count;
        }
        return result;
    }
    Result Read(std::uint8_t* buffer, int size) override {
        // A unique_lock, because the wait has to release the mutex for Feed or Unplug to get in.
        std::unique_lock lock(m_mutex);
        // Ends on bytes, on an unplug or after the latency. In the last case the result is zero
        // bytes with no failure, so silence on the line is not an error.
        m_changed.wait_for(lock, kLatency, [this] { return !m_rx.empty() || !m_plugged; });
        if (!m_plugged) {
            return {0, Failure::Gone, "read: LIBUSB_ERROR_NO_DEVICE"};
        }
        // A read takes at most one USB packet's worth, so a big feed arrives over many reads.
        int n = 0;
        // With a large enough buffer, 100 fed bytes come as 62 and then 38.
        for (; n < size && n < 62 && !m_rx.empty(); ++n) {
            buffer[n] = m_rx.front();
            m_rx.pop_front();
        }
        return {n, Failure::None, {}};
    }

private:
    // Takes the mutex, which is not recursive, so a method already holding it must call Check
    // instead.
    Result Simple(const std::string& call) {
        std::lock_guard lock(m_mutex);
        return Check(call);
    }
    // Records the call and fails it when asked to or when the chip is unplugged. Holds m_mutex.
    Result Check(const std::string& call) {
        // Logged before the outcome is known, so failed calls appear in the log as well.
        m_calls.push_back(call);
        // Compares the beginning of the call, so arming "SetLatency" also catches "SetLatency 2".
        // The name is then cleared, which makes the failure happen once.
        if (!m_failCall.empty() && call.rfind(m_failCall, 0) == 0) {
            m_failCall.clear();
            return {0, m_failure, "injected " + call + " failure"};
        }
        if (!m_plugged) {
            // An unplugged chip cannot be found by an open, while the other calls lose one they
            // already had.
            return {0, call == "Open" ? Failure::NoDevice : Failure::Gone, call + ": LIBUSB_ERROR_NO_DEVICE"};
        }
        return {};
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::uint8_t> m_rx;
    std::vector<std::uint8_t> m_written;
    std::vector<std::string> m_calls;
    std::string m_failCall;
    Failure m_failure = Failure::None;
    bool m_plugged = true;
    // The kernel driver holds the interface until an open succeeds.
    bool m_kernelDriver = true;
};
