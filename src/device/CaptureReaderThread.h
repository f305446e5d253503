#pragma once

#include "device/CD2xxDriver.h"
#include "device/CaptureSink.h"

#include <atomic>

// The reader thread's body: sends the start byte, then polls until stopRequest is set or the driver
// fails. Sleeps 1 ms only while nothing is waiting. Returns 1 when it ends.
int CaptureReaderThread(CD2xxDriver& driver, d2xx::Handle handle, const std::atomic<bool>& stopRequest,
                        CaptureSink& sink);
