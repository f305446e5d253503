#include "navigation/CBeeper.h"

#include "navigation/CPulseTonePlayer.h"
#include "navigation/ToneGenerator.h"

#include <QApplication>
#include <QMetaObject>

CBeeper::CBeeper() : CBeeper(std::make_unique<CPulseTonePlayer>(), [] { QApplication::beep(); }) {}

CBeeper::CBeeper(std::unique_ptr<ITonePlayer> player, std::function<void()> bell)
    : m_player(std::move(player)), m_bell(std::move(bell)), m_worker([this] { Run(); }) {}

CBeeper::~CBeeper() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

void CBeeper::Beep() {
    {
        const std::lock_guard lock(m_mutex);
        m_pending = true;
    }
    m_wake.notify_one();
}

void CBeeper::Run() {
    // Made at the first beep: many runs never beep.
    std::vector<std::int16_t> tone;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_pending || m_stop; });
        if (m_stop) {
            return;
        }
        m_pending = false;
        lock.unlock();
        if (tone.empty()) {
            tone = MakeTone(kNotFoundFrequency, kNotFoundMilliseconds);
        }
        if (!m_player->Play(tone)) {
            RingBell();
        }
        lock.lock();
    }
}

void CBeeper::RingBell() const {
    // The bell belongs to the user interface thread; without an application there is nobody to hear it.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, m_bell, Qt::QueuedConnection);
    }
}
