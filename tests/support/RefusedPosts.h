#pragma once

#include <QObject>
#include <atomic>

// Events of one type posted to one receiver that the test application's queue refuses while that
// receiver has events waiting: it deletes each at once, inside QCoreApplication::postEvent, as the
// queue does when it cannot grow. A null receiver: the queue takes every event.
struct RefusedPosts {
    std::atomic<const QObject*> receiver{nullptr};
    std::atomic<int> type{0};
    std::atomic<int> refused{0}; // events refused so far
};

[[nodiscard]] inline RefusedPosts& PostsRefused() {
    static RefusedPosts posts;
    return posts;
}
