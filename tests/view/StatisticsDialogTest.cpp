/*
 * Checks the statistics window from the captured words to what the user sees, copies and saves.
 * Both tests build a small capture by hand, let the dialog count it in the background, and compare
 * the figures with numbers that can be worked out from the words. Each change of range starts a
 * new count, so a test has to wait for it before reading any figure. The second test also connects
 * the frames pane, whose decoded frames feed a separate set of figures with its own wait.
 */
#include "ViewTestSupport.h"
#include "WaitUntil.h"
#include "decode/Checksums.h"
#include "decode/TransactionStats.h"
#include "view/CFramesPane.h"
#include "view/overview/CFrameFigures.h"
#include "view/overview/CStatisticsDialog.h"
#include "view/overview/StatisticsReport.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The figures are counted on a worker; its answer comes through the event loop.
[[nodiscard]] bool Counted(CStatisticsDialog& dialog) {
    // Each turn of the wait handles events for up to 5 ms. Sleeping alone would never deliver the
    // worker's answer, and Counting() would stay true. The result is false when kWaitBound runs
    // out first.
    return WaitUntil([&dialog] { return !dialog.Counting(); }, kWaitBound,
                     [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
}

// What SaveCsv writes into `dir`; empty when it fails.
QByteArray SavedCsv(const CStatisticsDialog& dialog, const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("stats.csv"));
    QFile file(path);
    // The order counts: the file is opened only after SaveCsv has written it. It is read without
    // text translation, so the callers can check the \r\n line ends.
    return dialog.SaveCsv(path) && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(StatisticsDialogTest, ShowsCopiesAndSavesTheFiguresOfTheRangeChosen) {
    // The marks sit on 'b' and 'd', so the marked range is 'b', 'c' and 'd', both ends included.
    // The idle word counts as one of the six words but adds no byte.
    const std::vector<CaptureWord> words{DataWord('a', true),
                                         IdleWord(3),
                                         DataWord('b', false, CW_MARK | CW_P),
                                         DataWord('c', false),
                                         DataWord('d', true, CW_MARK),
                                         DataWord('e', true)};
    WordStore store;
    store.append(words.data(), words.size());
    CStatisticsDialog dialog(store, LineTiming{10000, 10});
    // Building the dialog already starts a count of the whole capture.
    ASSERT_TRUE(Counted(dialog));
    EXPECT_EQ(dialog.Statistics().counts.words, 6U);
    const auto* table = dialog.findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    ASSERT_GT(table->rowCount(), 20);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("6"));

    ASSERT_TRUE(dialog.ShowMarkedRange(true));
    ASSERT_TRUE(Counted(dialog));
    EXPECT_EQ(dialog.Statistics().counts.words, 3U);
    // Index 0 is the received direction with 'b' and 'c', index 1 the sent one with 'd'.
    EXPECT_EQ(dialog.Statistics().counts.bytes, (std::array<std::uint64_t, 2>{2, 1}));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("3"));

    dialog.Copy();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(table->item(0, 0)->text() + QStringLiteral(": 3\n")))
        << copied.toStdString();

    QTemporaryDir dir;
    const QByteArray csv = SavedCsv(dialog, dir);
    // The first column is a fixed key, so these checks do not depend on the label's language.
    EXPECT_TRUE(csv.startsWith("key,label,value\r\nwords,")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("\r\nparity_rxd,")) << csv.toStdString();
    // Saving does not create a missing directory, it returns false.
    EXPECT_FALSE(dialog.SaveCsv(dir.filePath(QStringLiteral("missing/stats.csv"))));

    // Without marks the marked range is refused and the whole capture stays.
    WordStore unmarked;
    unmarked.push_back(DataWord('x', true));
    CStatisticsDialog plain(unmarked, LineTiming{});
    // The refusal comes at once, while the first count may still be running; the wait below shows
    // that this count still completes.
    EXPECT_FALSE(plain.ShowMarkedRange(true));
    ASSERT_TRUE(Counted(plain));
    EXPECT_EQ(plain.Statistics().counts.words, 1U);
}

// Appends one Modbus RTU frame to the capture, a word for each byte. The bytes are taken by value
// because the CRC is added to them here.
void RtuFrame(std::vector<CaptureWord>& words, bool txd, std::vector<std::uint8_t> bytes,
              bool goodCrc = true) {
    // Flipping all 16 bits gives a CRC that is wrong for whatever bytes are passed.
    const std::uint16_t crc = Crc16Modbus(bytes) ^ (goodCrc ? 0 : 0xFFFF);
    // Modbus RTU sends the low byte of the CRC first.
    bytes.push_back(static_cast<std::uint8_t>(crc));
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    for (const std::uint8_t b : bytes) {
        words.push_back(DataWord(b, txd));
    }
}

// With a protocol chosen in the frames pane the window adds its frames, their errors and the response
// times, for the range shown; without one that part is hidden.
TEST(StatisticsDialogTest, AddsTheFramesOfTheProtocolChosenInTheFramesPane) {
    // Unit 2 answers after 40 ms, then with a bad CRC after 3 ms; unit 3 never answers; the second
    // request is marked, so is the last word.
    std::vector<CaptureWord> w;
    RtuFrame(w, true, {0x02, 0x01, 0x00, 0x00, 0x00, 0x08});
    w.push_back(IdleWord(40));
    RtuFrame(w, false, {0x02, 0x01, 0x01, 0x55});
    w.push_back(IdleWord(20));
    // Taken before the frame is appended, so it is the index of the request's first byte, which
    // gets the mark below.
    const std::size_t second = w.size();
    RtuFrame(w, true, {0x02, 0x01, 0x00, 0x00, 0x00, 0x08});
    w[second] |= CW_MARK;
    w.push_back(IdleWord(3));
    RtuFrame(w, false, {0x02, 0x01, 0x01, 0x55}, false);
    w.push_back(IdleWord(20));
    RtuFrame(w, true, {0x03, 0x03, 0x00, 0x00, 0x00, 0x01});
    w.push_back(IdleWord(100));
    RtuFrame(w, true, {0x01, 0x03, 0x00, 0x64, 0x00, 0x02});
    // Marking the closing idle word makes the marked range run to the very end of the capture.
    w.push_back(IdleWord(20) | CW_MARK);

    ViewHarness h;
    h.Load(w);
    CFramesPane pane(&h.m_view);
    CStatisticsDialog dialog(h.m_doc, LineTiming{9600, 10});
    dialog.SetFrames(pane.Model());
    ASSERT_TRUE(Counted(dialog));
    // No protocol is chosen yet, so there are no frame figures, not even empty ones.
    EXPECT_TRUE(dialog.FrameFigures()->isHidden());
    EXPECT_EQ(dialog.FrameFigures()->Stats(), nullptr);

    FramingOptions rtu;
    rtu.protocol = FrameProtocol::ModbusRtu;
    rtu.timing.baudRate = 9600;
    rtu.timing.bitsPerCharacter = 10;
    pane.SetFraming(rtu);
    // Two stages: Finish() completes the decoding in the model, then the event loop runs until the
    // dialog's figures have caught up with it.
    const auto upToDate = [&] {
        pane.Model().Finish();
        return WaitUntil([&] { return dialog.FrameFigures()->UpToDate(); }, kWaitBound,
                         [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
    };
    ASSERT_TRUE(upToDate());
    EXPECT_FALSE(dialog.FrameFigures()->isHidden());
    const TransactionStats* stats = dialog.FrameFigures()->Stats();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->frames, 6U);
    // Two requests to unit 2 and one each to units 3 and 1. The answer with the bad CRC still
    // counts as a response and still gives a response time.
    EXPECT_EQ(stats->total.requests, 4U);
    EXPECT_EQ(stats->total.responses, 2U);
    EXPECT_EQ(stats->total.crcErrors, 1U);
    EXPECT_EQ(stats->total.times.count, 2U);
    // The figures shown must equal those computed directly over the whole capture.
    EXPECT_EQ(stats->total.times.histogram,
              ComputeTransactionStats(*pane.Model().Decoder(), h.m_doc.Words()).total.times.histogram);
    EXPECT_TRUE(dialog.FrameFigures()->FiguresText().contains(QStringLiteral("6")));

    // Copied and saved after the figures of the words: the frames' figures, in the window's language.
    QString frameLines;
    // The expected text is built from the same rows the program uses; the literal checks after it
    // pin the wording and the values.
    for (const StatisticsRow& row : FrameStatisticsRows(*stats)) {
        frameLines += row.label + QStringLiteral(": ") + row.value + u'\n';
    }
    EXPECT_TRUE(frameLines.startsWith(QStringLiteral("フレーム数: 6\n"))) << frameLines.toStdString();
    // 40 and 3 ms.
    EXPECT_TRUE(frameLines.contains(QStringLiteral("応答時間の中央値 (ms): 21.500\n")))
        << frameLines.toStdString();
    dialog.Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), StatisticsText(dialog.Statistics()) + frameLines);
    QTemporaryDir dir;
    const QByteArray csv = SavedCsv(dialog, dir);
    EXPECT_TRUE(csv.endsWith("\r\nresponse_max_ms,応答時間の最大 (ms),40.000\r\n")) << csv.toStdString();
    // Checked before the order below, because indexOf gives -1 for a row that is absent, and -1
    // would pass as being earlier.
    EXPECT_TRUE(csv.contains("\r\nidle_8388608ms,")) << csv.toStdString();
    EXPECT_LT(csv.indexOf("\r\nidle_8388608ms,"), csv.indexOf("\r\nframes,フレーム数,6\r\n"))
        << csv.toStdString();

    // The marked range: from the second request on, its answer with the bad CRC and the two last requests.
    ASSERT_TRUE(dialog.ShowMarkedRange(true));
    ASSERT_TRUE(Counted(dialog));
    // The word counts and the frame figures are worked out separately, so a new range needs both
    // waits.
    ASSERT_TRUE(upToDate());
    // Fetched again, since the earlier pointer was for the figures of the whole capture.
    stats = dialog.FrameFigures()->Stats();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->frames, 4U);
    EXPECT_EQ(stats->total.requests, 3U);
    EXPECT_EQ(stats->total.crcErrors, 1U);

    // Taking the protocol away hides the part at once, with no wait, and the copied text is back
    // to the figures of the words alone.
    pane.SetFraming(std::nullopt);
    EXPECT_TRUE(dialog.FrameFigures()->isHidden());
    dialog.Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), StatisticsText(dialog.Statistics()));
}

} // namespace
