#include "device/CaptureReaderThread.h"

#include "device/CCaptureReader.h"

#include <new>
#include <thread>

int CaptureReaderThread(CD2xxDriver& driver, d2xx::Handle handle, const std::atomic<bool>& stopRequest,
                        CaptureSink& sink) {
    CCaptureReader reader(driver, handle, sink);
    if (!reader.SendStartByte()) {
        driver.EndSession(handle);
        return 1;
    }
    try {
        while (!stopRequest.load(std::memory_order_acquire)) {
            const CCaptureReader::Poll poll = reader.PollOnce();
            if (poll == CCaptureReader::Poll::Failed) {
                break;
            }
            if (poll == CCaptureReader::Poll::Quiet) {
                std::this_thread::sleep_for(reader.IdleSleep());
            }
        }
    } catch (const std::bad_alloc&) {
        // The words handed over before stay with the receiver; the session ends instead of the program.
        sink.PostEnded(CaptureEnd::OutOfMemory);
    }
    driver.EndSession(handle);
    return 1;
}
