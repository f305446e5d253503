#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// The journal writer's time: when it is now, and how it waits for words or for a moment. The program
// uses the steady clock; tests put in a clock of their own, so that they run the real writer through
// hours of arrivals in a moment and see exactly when each word was written and synced.
class IJournalClock {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~IJournalClock() = default;
    [[nodiscard]] virtual Clock::time_point Now() = 0;
    // With `lock` held on `wake`'s mutex: returns (holding it again) once `ready()` holds or `deadline`
    // (Clock::time_point::max(): none) has come.
    virtual void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                           Clock::time_point deadline, const std::function<bool()>& ready) = 0;
};

// The steady clock, shared by every journal of the program.
[[nodiscard]] IJournalClock& SteadyJournalClock();
