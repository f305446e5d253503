// Files handed over by later starts, waiting for the window.
#include "WaitUntil.h"
#include "app/instance/CPendingOpens.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void RunEventsUntil(const std::function<bool()>& condition) {
    ASSERT_TRUE(
        WaitUntil(condition, kWaitBound, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }));
}

TEST(PendingOpensTest, FilesWaitForTheWindowAndOpenOneAfterTheOther) {
    bool ready = false;
    QStringList opened;
    CPendingOpens* self = nullptr;
    CPendingOpens pending([&] { return ready; },
                          [&](const QString& path) {
                              opened.append(path);
                              if (path == QLatin1String("a")) {
                                  // Another file arrives while the first one's save question runs its own
                                  // event loop: it must wait for the first to finish.
                                  self->Add(QStringLiteral("c"));
                                  QEventLoop nested;
                                  QTimer::singleShot(50, &nested, &QEventLoop::quit);
                                  nested.exec();
                                  EXPECT_EQ(opened, QStringList{QStringLiteral("a")});
                              }
                          });
    self = &pending;
    pending.Add(QStringLiteral("a"));
    pending.Add(QStringLiteral("b"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(pending.Count(), 2u);

    ready = true;
    RunEventsUntil([&] { return opened.size() == 3; });
    EXPECT_EQ(opened, (QStringList{"a", "b", "c"}));
}

// A flood of hand-overs waits in bounded memory: the same file waits once, and past the bound a file is
// refused (its start is told) rather than queued.
TEST(PendingOpensTest, TheSameFileWaitsOnceAndAtMostABoundOfFilesWait) {
    bool ready = false;
    QStringList opened;
    CPendingOpens pending([&] { return ready; }, [&](const QString& path) { opened.append(path); });
    for (int i = 0; i < 1000; ++i) {
        EXPECT_TRUE(pending.Add(QStringLiteral("/tmp/same.vtr")));
    }
    EXPECT_EQ(pending.Count(), 1u);
    QStringList taken{QStringLiteral("/tmp/same.vtr")};
    for (int i = 0; i < 100; ++i) {
        const QString path = QStringLiteral("/tmp/%1.vtr").arg(i);
        if (pending.Add(path)) {
            taken.append(path);
        }
    }
    EXPECT_EQ(pending.Count(), CPendingOpens::kMaxWaiting);
    EXPECT_EQ(static_cast<std::size_t>(taken.size()), CPendingOpens::kMaxWaiting);

    ready = true;
    RunEventsUntil([&] { return pending.Count() == 0; });
    EXPECT_EQ(opened, taken) << "each taken file opens once, in order";
    EXPECT_TRUE(pending.Add(QStringLiteral("/tmp/later.vtr"))) << "room again once they are open";
}

} // namespace
