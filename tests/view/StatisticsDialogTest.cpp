#include "ViewTestSupport.h"
#include "WaitUntil.h"
#include "view/overview/CStatisticsDialog.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The figures are counted on a worker; its answer comes through the event loop.
[[nodiscard]] bool Counted(CStatisticsDialog& dialog) {
    return WaitUntil([&dialog] { return !dialog.Counting(); }, kWaitBound,
                     [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
}

TEST(StatisticsDialogTest, ShowsCopiesAndSavesTheFiguresOfTheRangeChosen) {
    const std::vector<CaptureWord> words{DataWord('a', true),
                                         IdleWord(3),
                                         DataWord('b', false, CW_MARK | CW_P),
                                         DataWord('c', false),
                                         DataWord('d', true, CW_MARK),
                                         DataWord('e', true)};
    WordStore store;
    store.append(words.data(), words.size());
    CStatisticsDialog dialog(store, LineTiming{10000, 10});
    ASSERT_TRUE(Counted(dialog));
    EXPECT_EQ(dialog.Statistics().counts.words, 6U);
    const auto* table = dialog.findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    ASSERT_GT(table->rowCount(), 20);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("6"));

    ASSERT_TRUE(dialog.ShowMarkedRange(true));
    ASSERT_TRUE(Counted(dialog));
    EXPECT_EQ(dialog.Statistics().counts.words, 3U);
    EXPECT_EQ(dialog.Statistics().counts.bytes, (std::array<std::uint64_t, 2>{2, 1}));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("3"));

    dialog.Copy();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(table->item(0, 0)->text() + QStringLiteral(": 3\n")))
        << copied.toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stats.csv"));
    ASSERT_TRUE(dialog.SaveCsv(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    EXPECT_TRUE(csv.startsWith("key,label,value\r\nwords,")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("\r\nparity_rxd,")) << csv.toStdString();
    EXPECT_FALSE(dialog.SaveCsv(dir.filePath(QStringLiteral("missing/stats.csv"))));

    // Without marks the marked range is refused and the whole capture stays.
    WordStore unmarked;
    unmarked.push_back(DataWord('x', true));
    CStatisticsDialog plain(unmarked, LineTiming{});
    EXPECT_FALSE(plain.ShowMarkedRange(true));
    ASSERT_TRUE(Counted(plain));
    EXPECT_EQ(plain.Statistics().counts.words, 1U);
}

} // namespace
