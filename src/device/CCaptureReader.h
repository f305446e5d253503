#pragma once

#include "device/CD2xxDriver.h"
#include "device/CaptureSink.h"

#include <chrono>
#include <cstdint>
#include <vector>

// One poll of the reader loop at a time, so the loop's decisions are tested without a thread or clock.
class CCaptureReader {
public:
    enum class Poll {
        Words,   // a batch was posted; poll again at once
        Partial, // 1 to 3 bytes wait for the rest of their word; poll again at once
        Quiet,   // nothing to read (a pending paint was posted); sleep before the next poll
        Failed,  // the driver failed; the reader must end (PostEnded was called)
    };

    // A fragment that has not grown over this many polls counts as a quiet line, so a box that stops
    // in the middle of a word does not keep a core busy.
    static constexpr int kPartialPollLimit = 1000;
    // The pause after a quiet poll is 1 ms; once the line has been quiet for this many polls (about a
    // tenth of a second) it grows to kLongIdleSleep, which keeps a silent line's cost near nothing and
    // delays the next burst by a few milliseconds at most, well within the driver's buffering.
    static constexpr int kQuietPollsBeforeLongSleep = 100;
    static constexpr std::chrono::milliseconds kIdleSleep{1};
    static constexpr std::chrono::milliseconds kLongIdleSleep{4};

    CCaptureReader(CD2xxDriver& driver, d2xx::Handle handle, CaptureSink& sink);
    CCaptureReader(const CCaptureReader&) = delete;
    CCaptureReader& operator=(const CCaptureReader&) = delete;

    // Sends the start byte 0x0F; false (after PostEnded) when the driver refuses it.
    bool SendStartByte();
    Poll PollOnce();
    // How long to sleep after a Quiet poll.
    [[nodiscard]] std::chrono::milliseconds IdleSleep() const;

private:
    Poll Fail();

    CD2xxDriver& m_driver;
    d2xx::Handle m_handle;
    CaptureSink& m_sink;
    std::vector<std::uint8_t> m_scratch;
    bool m_batchPending = false;
    std::uint32_t m_partialCount = 0;
    int m_partialPolls = 0;
    int m_quietPolls = 0;
};
