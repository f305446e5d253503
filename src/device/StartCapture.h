#pragma once

#include "capture/CMonitorSetting.h"
#include "device/CD2xxDriver.h"

#include <chrono>
#include <string>

// Bytes Start throws away at most before it configures the box: a box that keeps sending must not
// hold Start forever.
inline constexpr d2xx::Dword kMaxDrainBytes = 1U << 20;
inline constexpr int kMaxDrainRounds = 64;
inline constexpr std::chrono::milliseconds kOpenSettleTime{100};

// Closes the device of the previous run (handle non-null), opens device 0 (or the box `device` names,
// see OpenBox) into handle, clears it, discards what the box sent before, and sends the configuration
// byte. False when the open fails; handle is then null, openStatus (when given) holds the open's result
// and openError (when given) the reason a named box was not found. The reader thread is not started.
bool StartCapture(CD2xxDriver& driver, d2xx::Handle& handle, const CMonitorSetting& setting,
                  std::chrono::milliseconds settleTime = kOpenSettleTime, d2xx::Status* openStatus = nullptr,
                  const std::string& device = {}, provider::Error* openError = nullptr);
