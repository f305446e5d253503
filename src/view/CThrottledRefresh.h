#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// Runs `refresh` for a request at once when its last run is at least `intervalMs` ago, and otherwise
// once that time is up: any number of requests in between cost one run, and the last request is always
// followed by a run.
class CThrottledRefresh : public QObject {
    Q_OBJECT
public:
    CThrottledRefresh(std::function<void()> refresh, int intervalMs, QObject* parent = nullptr);

    void Request();

private:
    void Run();

    std::function<void()> m_refresh;
    int m_intervalMs;
    QElapsedTimer m_sinceLast;
    QTimer m_deferred;
};
