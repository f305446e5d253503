#include "capture/JournalClock.h"

namespace {

class CSteadyJournalClock final : public IJournalClock {
public:
    Clock::time_point Now() override { return Clock::now(); }
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                   Clock::time_point deadline, const std::function<bool()>& ready) override {
        if (deadline == Clock::time_point::max()) {
            wake.wait(lock, ready);
        } else {
            wake.wait_until(lock, deadline, ready);
        }
    }
};

} // namespace

IJournalClock& SteadyJournalClock() {
    static CSteadyJournalClock clock;
    return clock;
}
