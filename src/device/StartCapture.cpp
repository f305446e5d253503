#include "device/StartCapture.h"

#include "device/BoxList.h"
#include "device/ConfigByte.h"

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

constexpr d2xx::Ulong kPurgeBoth = d2xx::kPurgeRx | d2xx::kPurgeTx;

void ResetAndPurge(CD2xxDriver& driver, d2xx::Handle handle) {
    driver.ResetDevice(handle);
    driver.Purge(handle, kPurgeBoth);
}

// Throws away what is waiting; stops at the first failed call or when the bounds are reached.
void Drain(CD2xxDriver& driver, d2xx::Handle handle) {
    std::vector<std::uint8_t> scratch;
    d2xx::Dword drained = 0;
    for (int round = 0; round < kMaxDrainRounds && drained < kMaxDrainBytes; ++round) {
        d2xx::Dword rx = 0;
        d2xx::Dword tx = 0;
        d2xx::Dword events = 0;
        if (driver.GetStatus(handle, &rx, &tx, &events) != d2xx::kOk || rx == 0) {
            return;
        }
        rx = std::min(rx, kMaxDrainBytes - drained);
        scratch.resize(rx);
        d2xx::Dword got = 0;
        if (driver.Read(handle, scratch.data(), rx, &got) != d2xx::kOk || got == 0) {
            return;
        }
        drained += got;
    }
}

} // namespace

bool StartCapture(CD2xxDriver& driver, d2xx::Handle& handle, const CMonitorSetting& setting,
                  std::chrono::milliseconds settleTime, d2xx::Status* openStatus, const std::string& device,
                  provider::Error* openError) {
    if (handle != nullptr) {
        ResetAndPurge(driver, handle);
        driver.Close(handle);
        handle = nullptr;
    }
    provider::Error error;
    const d2xx::Status status = OpenBox(driver, device, &handle, error);
    if (openStatus != nullptr) {
        *openStatus = status;
    }
    if (openError != nullptr) {
        *openError = error;
    }
    if (status != d2xx::kOk) {
        handle = nullptr;
        return false;
    }
    std::this_thread::sleep_for(settleTime);
    ResetAndPurge(driver, handle);
    Drain(driver, handle);
    ResetAndPurge(driver, handle);
    const std::uint8_t config = MakeConfigByte(setting);
    d2xx::Dword written = 0;
    driver.Write(handle, &config, 1, &written);
    return true;
}
