#pragma once

#include <QString>
#include <QTimer>
#include <deque>
#include <functional>

// Files handed over by later starts, opened one after the other once the window can take them: never
// while another of them is being opened (its save question runs an event loop) and never while
// `ready` says no (a modal dialog is up, the window is not shown yet). A file that is waiting already
// waits once; at most kMaxWaiting files wait.
class CPendingOpens {
public:
    static constexpr std::size_t kMaxWaiting = 16;

    CPendingOpens(std::function<bool()> ready, std::function<void(const QString&)> open);
    CPendingOpens(const CPendingOpens&) = delete;
    CPendingOpens& operator=(const CPendingOpens&) = delete;

    // False when kMaxWaiting other files wait: the file is not taken.
    bool Add(const QString& path);
    [[nodiscard]] std::size_t Count() const { return m_paths.size(); }

private:
    void OpenNext();

    std::function<bool()> m_ready;
    std::function<void(const QString&)> m_open;
    std::deque<QString> m_paths;
    bool m_opening = false;
    QTimer m_timer;
};
