#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// Runs `refresh` when the event loop has handled its events and is about to wait, at most once per
// `intervalMs`: a burst of events costs one refresh, and an idle program is not woken up by it.
class CIdleRefresher : public QObject {
    Q_OBJECT
public:
    CIdleRefresher(std::function<void()> refresh, int intervalMs, QObject* parent = nullptr);

private:
    void OnAboutToBlock();
    void RunRefresh();

    std::function<void()> m_refresh;
    int m_intervalMs;
    QElapsedTimer m_sinceLast;
    QTimer m_deferred;
    bool m_skipNext = false;
};
