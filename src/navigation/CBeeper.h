#pragma once

#include "navigation/INotFoundSignal.h"
#include "navigation/ITonePlayer.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The not-found beep: a 500 Hz tone of 100 ms played on a worker thread, so the caller never waits.
// A beep asked for while one plays is kept (one at most) and played next. When the player finds no sound
// server, `bell` runs instead, on the thread of the application object (the system bell by default).
class CBeeper final : public INotFoundSignal {
public:
    CBeeper();
    CBeeper(std::unique_ptr<ITonePlayer> player, std::function<void()> bell);
    CBeeper(const CBeeper&) = delete;
    CBeeper& operator=(const CBeeper&) = delete;
    ~CBeeper() override;

    void Beep() override;

private:
    void Run();
    void RingBell() const;

    const std::unique_ptr<ITonePlayer> m_player;
    const std::function<void()> m_bell;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_pending = false;
    bool m_stop = false;
    std::thread m_worker; // last: starts after everything it reads exists
};
