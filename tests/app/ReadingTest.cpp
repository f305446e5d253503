#include "AppFixture.h"
#include "FakeExportPrompts.h"
#include "RunProgram.h"
#include "WaitUntil.h"
#include "app/commands/CCommandTable.h"
#include "app/commands/CMonitorSession.h"
#include "app/window/CMainFrame.h"
#include "app/window/CStatusPanes.h"
#include "capture/CVantrelDoc.h"
#include "capture/ExportFormats.h"
#include "command/CommandIds.h"
#include "decode/FramingOptions.h"
#include "navigation/CReadCommands.h"
#include "navigation/SearchState.h"
#include "view/CVantrelView.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QStatusBar>
#include <cstdint>
#include <optional>

namespace {

// The direction is a single flag: a data word without CW_TXD counts as received.
constexpr CaptureWord kTx = CW_DATA | CW_TXD;
constexpr CaptureWord kRx = CW_DATA;

// The program with a capture of 40 data words and one idle word, and a scripted export user.
class ReadingTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        auto exportPrompts = std::make_unique<FakeExportPrompts>();
        // The application takes ownership in the next line, so the plain pointer is kept now to
        // let tests script the answers later.
        m_export = exportPrompts.get();
        m_app->SetExportPrompts(std::move(exportPrompts));
        ASSERT_TRUE(Start());
        std::vector<CaptureWord> words;
        for (int i = 0; i < 40; ++i) {
            // Even words are sent and odd ones received. The characters run from A to Z and start
            // again, so word 21 is 0x41 + 21 = 0x56, "V".
            words.push_back((i % 2 == 0 ? kTx : kRx) | CW_CTS | static_cast<CaptureWord>(0x41 + i % 26));
        }
        // Replaces a data word, so the capture has 40 words in all. The value is in milliseconds
        // and shows as 16777.215 seconds.
        words[20] = CW_IDLE | 16777215;
        Doc().AppendWords(words);
    }

    [[nodiscard]] CVantrelDoc& Doc() const { return m_app->Document(); }
    [[nodiscard]] CVantrelView& View() const { return m_app->View(); }
    [[nodiscard]] CStatusPanes& Panes() const { return m_app->StatusPanes(); }
    [[nodiscard]] QString Notice() const { return m_app->MainFrame()->statusBar()->currentMessage(); }

    // Not owned; the application holds the object.
    FakeExportPrompts* m_export = nullptr;
};

TEST_F(ReadingTest, TheCursorPaneTellsEverythingAboutTheWord) {
    Panes().Refresh();
    EXPECT_TRUE(Panes().CursorText().isEmpty()); // no cursor, no pane
    View().MoveCursor({0, 1}, false);
    Doc().ToggleMark(0, 1);
    Panes().Refresh();
    // 9600 baud 8N1: the second word starts with the first, on the other line.
    EXPECT_EQ(Panes().CursorText(), QStringLiteral("ワード 1 / 40  データ RXD  0x42 = 66 = 01000010 「B」  "
                                                   "CTS=1 DTR=0 RTX=0 DSR=0 CDC=0  ≈0.000000 秒  マーク"));
    View().MoveCursor({1, 4}, false);
    Panes().Refresh();
    EXPECT_EQ(Panes().CursorText(),
              QStringLiteral("ワード 20 / 40  アイドル時間 16777.215 sec (4:39:37.215)  ≈0.010416 秒"));
    // Another display code and other line settings show at the next refresh.
    View().MoveCursor({1, 5}, false);
    m_app->Commands().Execute(ID_VIEW_HEX);
    m_app->m_monitorSetting.BaudRate = 115200;
    Panes().Refresh();
    EXPECT_TRUE(Panes().CursorText().contains(QStringLiteral("「0x56」  CTS=1")))
        << Panes().CursorText().toStdString();
    EXPECT_TRUE(Panes().CursorText().contains(QStringLiteral("≈16777.215868 秒")))
        << Panes().CursorText().toStdString();
}

// Nothing here refreshes the panes: each change they show is announced to them where it is made.
TEST_F(ReadingTest, ThePanesFollowTheCursorTheOptionsTheMarksAndTheMonitoringState) {
    EXPECT_TRUE(Panes().CursorText().isEmpty());
    View().MoveCursor({0, 1}, true);
    EXPECT_TRUE(Panes().CursorText().startsWith(QStringLiteral("ワード 1 / 40  データ RXD  0x42 = 66")))
        << Panes().CursorText().toStdString();
    EXPECT_FALSE(Panes().CursorText().endsWith(QStringLiteral("マーク")));
    m_app->Commands().Execute(ID_MARK_TOGGLE);
    EXPECT_TRUE(Panes().CursorText().endsWith(QStringLiteral("マーク")))
        << Panes().CursorText().toStdString();
    m_app->Commands().Execute(ID_VIEW_HEX);
    EXPECT_TRUE(Panes().CursorText().contains(QStringLiteral("「0x42」")))
        << Panes().CursorText().toStdString();

    m_app->Monitor().SetMonitoringForTest(true);
    EXPECT_TRUE(Panes().MonitorPaneShown());
    Doc().AppendWords(std::vector<CaptureWord>(7, kTx));
    const auto counted = [&] {
        return Panes().MonitorText().startsWith(QStringLiteral("モニタ中  受信 7 ワード")) &&
               Panes().CursorText().contains(QStringLiteral("/ 47"));
    };
    EXPECT_TRUE(
        WaitUntil(counted, kWaitBound, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); }))
        << Panes().MonitorText().toStdString() << " | " << Panes().CursorText().toStdString();
    m_app->Monitor().SetMonitoringForTest(false);
    EXPECT_FALSE(Panes().MonitorPaneShown());
    Doc().OnNewDocument();
    EXPECT_TRUE(Panes().CursorText().isEmpty());
}

TEST_F(ReadingTest, TheMonitorPaneCountsWordsWhileMonitoring) {
    Panes().Refresh();
    EXPECT_FALSE(Panes().MonitorPaneShown());
    m_app->Monitor().SetMonitoringForTest(true);
    Panes().Refresh();
    Doc().AppendWords(std::vector<CaptureWord>(25, kTx));
    Panes().Refresh();
    EXPECT_TRUE(Panes().MonitorPaneShown());
    EXPECT_TRUE(Panes().MonitorText().startsWith(QStringLiteral("モニタ中  受信 25 ワード")))
        << Panes().MonitorText().toStdString();
    // While nothing arrives, the rate falls to 0 by itself within a few seconds.
    QElapsedTimer waited;
    waited.start();
    while (!Panes().MonitorText().endsWith(QStringLiteral("  0 ワード/秒")) && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
    EXPECT_EQ(Panes().MonitorText(), QStringLiteral("モニタ中  受信 25 ワード  0 ワード/秒"));
    m_app->Monitor().SetMonitoringForTest(false);
    Panes().Refresh();
    EXPECT_FALSE(Panes().MonitorPaneShown());
}

// A box that sends nothing, or a stream stopped inside a word, adds no word: after a few seconds of
// that, the pane says for how long instead of a rate of 0, and the rate is back with the next word.
TEST_F(ReadingTest, TheMonitorPaneSaysHowLongNothingArrived) {
    qint64 now = 1'000'000;
    Panes().SetClock([&now] { return now; });
    m_app->Monitor().SetMonitoringForTest(true);
    const struct {
        qint64 advanceMs;
        std::size_t words;
        const char* expected;
    } steps[] = {
        {1000, 0, "モニタ中  受信 0 ワード  0 ワード/秒"},
        {CStatusPanes::kSilenceMs - 1000, 0, "モニタ中  受信 0 ワード  受信なし 5 秒"},
        {7000, 0, "モニタ中  受信 0 ワード  受信なし 12 秒"},
        {1000, 3, "モニタ中  受信 3 ワード  0 ワード/秒"},
        {1000, 0, "モニタ中  受信 3 ワード  1 ワード/秒"},
        {CStatusPanes::kSilenceMs - 1001, 0, "モニタ中  受信 3 ワード  0 ワード/秒"},
        {1, 0, "モニタ中  受信 3 ワード  受信なし 5 秒"},
    };
    for (const auto& step : steps) {
        now += step.advanceMs;
        Doc().AppendWords(std::vector<CaptureWord>(step.words, kTx));
        Panes().Refresh();
        EXPECT_EQ(Panes().MonitorText(), QString::fromUtf8(step.expected)) << "at " << now;
    }
    // Monitoring again starts the count of silence anew.
    m_app->Monitor().SetMonitoringForTest(false);
    m_app->Monitor().SetMonitoringForTest(true);
    now += 1000;
    Panes().Refresh();
    EXPECT_EQ(Panes().MonitorText(), QStringLiteral("モニタ中  受信 0 ワード  0 ワード/秒"));
    m_app->Monitor().SetMonitoringForTest(false);
}

// The journal's part of the monitor pane: its size, and a warning only below 1 GiB free on its disk.
TEST(StatusPanesJournalTest, TheSizeShowsAndLowRoomOnTheDiskIsWarnedOf) {
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    // The limit itself gives no warning, one byte less does, and is then rounded to 1024.00 MiB.
    // An unknown amount of free space stays silent, unlike a known 0.
    const struct {
        std::uint64_t bytes;
        std::optional<std::uint64_t> free;
        const char* expected;
    } cases[] = {
        {0, 100 * kGiB, "  記録 0 bytes"},
        {1536, 100 * kGiB, "  記録 1.50 KiB"},
        {5 * kGiB, kGiB, "  記録 5.00 GiB"},
        {4096, std::nullopt, "  記録 4.00 KiB"},
        {4096, kGiB - 1, "  記録 4.00 KiB  ディスクの空きわずか (1024.00 MiB)"},
        {4096, 300u << 20, "  記録 4.00 KiB  ディスクの空きわずか (300.00 MiB)"},
        {4096, 0, "  記録 4.00 KiB  ディスクの空きわずか (0 bytes)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CStatusPanes::JournalText(QLocale::c(), c.bytes, c.free), QString::fromUtf8(c.expected))
            << c.bytes << " bytes, " << c.free.value_or(0) << " free";
    }
}

TEST_F(ReadingTest, SearchesWithoutAHitSaySoInTheStatusBar) {
    for (const int id : {ID_MARK_NEXT, ID_SEARCH_NEXT}) {
        // Cleared in each round, so that the notice of the first command cannot pass for that of
        // the second.
        m_app->MainFrame()->statusBar()->clearMessage();
        g_searchMode = SearchMode::Text;
        g_searchText = QStringLiteral("zz");
        m_app->Commands().Execute(id);
        EXPECT_EQ(Notice(), QStringLiteral("見つかりませんでした。")) << id;
    }
}

// A notice says something about the command just chosen; the next command or cursor move makes it stale,
// and the word pane it covered comes back.
TEST_F(ReadingTest, ANoticeLastsUntilTheNextCommandOrCursorMove) {
    const QString notFound = QStringLiteral("見つかりませんでした。");
    const auto notFoundNow = [&] {
        View().MoveCursor({0, 0}, false);
        g_searchMode = SearchMode::Text;
        g_searchText = QStringLiteral("zz");
        m_app->Commands().Execute(ID_SEARCH_NEXT);
        ASSERT_EQ(Notice(), notFound);
        ASSERT_TRUE(Panes().CursorText().isEmpty()) << "the notice takes the whole bar";
    };
    notFoundNow();
    g_searchText = QStringLiteral("C");
    m_app->Commands().Execute(ID_SEARCH_NEXT); // found
    EXPECT_TRUE(Notice().isEmpty());
    EXPECT_TRUE(Panes().CursorText().startsWith(QStringLiteral("ワード 2 / 40")))
        << Panes().CursorText().toStdString();

    notFoundNow();
    View().MoveCursor({0, 3}, true); // an arrow key, a click
    EXPECT_TRUE(Notice().isEmpty());
    EXPECT_FALSE(Panes().CursorText().isEmpty());

    notFoundNow();
    m_app->Commands().Execute(ID_VIEW_HEX); // a command that leaves the cursor where it is
    EXPECT_TRUE(Notice().isEmpty());
    EXPECT_FALSE(Panes().CursorText().isEmpty());

    // A search without hit again says so at once.
    notFoundNow();
    m_app->Commands().Execute(ID_SEARCH_NEXT);
    EXPECT_EQ(Notice(), notFound);
}

TEST_F(ReadingTest, GoToAWordOrATime) {
    // Word 37 is 2 * 16 + 5, hence row 2, column 5.
    m_app->ReadCommands().GoToRawWord(37);
    EXPECT_EQ(View().Cursor().row, 2);
    EXPECT_EQ(View().Cursor().column, 5);
    // 9600 8N1: words 21 and 22 start together right after the long idle time, word 23 a character later.
    m_app->ReadCommands().GoToTime(16777225417);
    EXPECT_EQ(View().Cursor().row, 1);
    EXPECT_EQ(View().Cursor().column, 7);
    m_app->ReadCommands().GoToTime(0);
    EXPECT_EQ(View().Cursor().row, 0);
    EXPECT_EQ(View().Cursor().column, 0);
    // A time past the end leads to the last word, 39 = 2 * 16 + 7, and the status bar says
    // something about it.
    m_app->ReadCommands().GoToTime(999'000'000'000);
    EXPECT_EQ(View().Cursor().row, 2);
    EXPECT_EQ(View().Cursor().column, 7);
    EXPECT_FALSE(Notice().isEmpty());
    // With idle times hidden, the idle word's number goes to the word after it.
    m_app->Commands().Execute(ID_VIEW_IDLETIME);
    m_app->ReadCommands().GoToRawWord(20);
    // Compared by the index in the capture, so the check does not depend on where the view places
    // the word once idle times are hidden.
    EXPECT_EQ(Doc().RawIndexAt(View().Cursor().row, View().Cursor().column), 21U);
}

TEST_F(ReadingTest, CopyPutsTheCursorRowOnTheClipboard) {
    QApplication::clipboard()->clear();
    m_app->Commands().Execute(ID_EDIT_COPY); // no cursor: nothing
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    m_app->m_viewSetting.LineStatus = 1;
    m_app->m_viewSetting.Cts = 1;
    View().MoveCursor({2, 3}, false);
    m_app->Commands().Execute(ID_EDIT_COPY);
    const QString expected = QStringLiteral("3 TXD  G       I       K       M\n"
                                            "  RXD      H       J       L       N\n"
                                            "  CTS  H   H   H   H   H   H   H   H\n");
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    EXPECT_EQ(Notice(), QStringLiteral("表示行 3 をコピーしました。"));
}

TEST_F(ReadingTest, ExportWritesTheChosenFormatAndRange) {
    m_export->choices = {{ExportFormat::Csv, false}};
    m_export->names = {Path(QStringLiteral("all.csv"))};
    m_app->Commands().Execute(ID_FILE_EXPORT);
    EXPECT_EQ(m_export->offeredMarks, std::vector<bool>{false});
    EXPECT_EQ(m_export->suggestions, QStringList{QStringLiteral("無題.csv")});
    QFile all(Path(QStringLiteral("all.csv")));
    ASSERT_TRUE(all.open(QIODevice::ReadOnly));
    EXPECT_EQ(all.readAll().count('\n'), 41);

    // The dialog's frames are cut at pauses of 10 ms and at every change of direction: a frame a word.
    m_export->choices = {{ExportFormat::Frames, false}};
    m_export->names = {Path(QStringLiteral("frames.csv"))};
    m_app->Commands().Execute(ID_FILE_EXPORT);
    EXPECT_EQ(m_export->suggestions.back(), QStringLiteral("無題.csv"));
    QFile frames(Path(QStringLiteral("frames.csv")));
    ASSERT_TRUE(frames.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = frames.readAll().split('\n');
    ASSERT_EQ(lines.size(), 41); // the header, 39 frames, nothing after the last line end
    EXPECT_TRUE(lines[0].startsWith("frame,index,last_index,time_s,direction,length,protocol,status,bytes,"));
    EXPECT_EQ(lines[1], QByteArray("0,0,0,0.000000,TXD,1,gap,ok,41,A,,,,,,,1.041,ok\r"));
    // The dialog's option names the pauses it cuts at.
    EXPECT_TRUE(QString::fromUtf8(ExportFormatOf(ExportFormat::Frames).choice)
                    .contains(QStringLiteral("%1 ms").arg(kDefaultGapMilliseconds)));

    Doc().ToggleMark(0, 3);
    Doc().ToggleMark(0, 5);
    m_export->choices = {{ExportFormat::Pcap, true}};
    m_export->names = {Path(QStringLiteral("marks.pcap"))};
    m_app->Commands().Execute(ID_FILE_EXPORT);
    EXPECT_EQ(m_export->offeredMarks.back(), true);
    // Words 3 to 5 alternate directions: three packets of one byte each.
    EXPECT_EQ(QFile(Path(QStringLiteral("marks.pcap"))).size(), 24 + 3 * (16 + 12 + 1));

    // The status bar names what was written and its size.
    EXPECT_EQ(Notice(), QStringLiteral("marks.pcap を書き出しました (%1)。")
                            .arg(QLocale().formattedDataSize(24 + 3 * (16 + 12 + 1))));

    // Cancelled while writing: nothing written, and the status bar says so.
    m_export->choices = {{ExportFormat::Text, false}};
    m_export->names = {Path(QStringLiteral("cancelled.txt"))};
    m_prompts->cancelProgress = true;
    m_app->Commands().Execute(ID_FILE_EXPORT);
    m_prompts->cancelProgress = false;
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("cancelled.txt"))));
    EXPECT_EQ(Notice(), QStringLiteral("cancelled.txt の書き出しを取り消しました。"));
    EXPECT_TRUE(m_prompts->messages.isEmpty());

    // Cancelled at either question: nothing written, nothing said.
    m_export->choices = {{ExportFormat::Text, false}};
    m_app->Commands().Execute(ID_FILE_EXPORT);
    m_app->Commands().Execute(ID_FILE_EXPORT);
    EXPECT_TRUE(m_prompts->messages.isEmpty());
    EXPECT_TRUE(Notice().isEmpty());
    // A file that cannot be written is named with the reason.
    m_export->choices = {{ExportFormat::Text, false}};
    m_export->names = {Path(QStringLiteral("missing/out.txt"))};
    m_app->Commands().Execute(ID_FILE_EXPORT);
    ASSERT_EQ(m_prompts->messages.size(), 1);
    EXPECT_TRUE(m_prompts->messages[0].contains(QStringLiteral("missing/out.txt に書き出せませんでした。")));

    // Unavailable while monitoring, like Save.
    m_app->Monitor().SetMonitoringForTest(true);
    m_app->Commands().UpdateAll();
    EXPECT_FALSE(m_app->Commands().Action(ID_FILE_EXPORT)->isEnabled());
    m_app->Monitor().SetMonitoringForTest(false);
}

// The program run as a command: `vantrel --export FORMAT OUT FILE [--range all|marks]`.
class ExportCommandTest : public AppFixture {
protected:
    using Outcome = ProgramOutcome;
    static Outcome Run(const QStringList& arguments) { return RunProgram(arguments); }
    void WriteCapture(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(ExportCommandTest, ExportsWithoutAWindowAndSaysWhyItFailed) {
    // A marked TXD "A" with CTS, then an RXD "B": the settings store is empty, so ASCII at 9600 8N1.
    WriteCapture(QStringLiteral("cap.vtr"), QByteArray("\x41\x20\x80\x12\x42\x00\x00\x02", 8));
    const QString out = Path(QStringLiteral("out.csv"));
    Outcome result =
        Run({QStringLiteral("--export"), QStringLiteral("csv"), out, Path(QStringLiteral("cap.vtr"))});
    EXPECT_EQ(result.code, 0) << result.error.toStdString();
    QFile csv(out);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Both words have time 0 because they travel in different directions and can start together.
    EXPECT_EQ(csv.readAll(),
              QByteArray("index,time_s,kind,direction,hex,dec,text,flag,cts,dtr,rts,dsr,dcd,idle_ms,mark\r\n"
                         "0,0.000000,data,TXD,41,65,A,,1,0,0,0,0,,1\r\n"
                         "1,0.000000,data,RXD,42,66,B,,0,0,0,0,0,,0\r\n"));

    // Exit code 2 stands for arguments that make no sense, 1 for a proper request that failed on a
    // file.
    const struct {
        QStringList arguments;
        int code;
        const char* reason;
    } failures[] = {
        {{"--export", "xml", out, Path("cap.vtr")}, 2, "csv, text, pcap"},
        {{"--export", "csv", out}, 2, "OUT"},
        {{"--export", "csv", out, Path("cap.vtr"), "--range", "some"}, 2, "--range"},
        {{"--range", "marks", Path("cap.vtr")}, 2, "--range"},
        {{"--export", "csv", out, Path("nothing.vtr")}, 1, "nothing.vtr を開けませんでした"},
        {{"--export", "text", Path("no/dir/out.txt"), Path("cap.vtr")}, 1, "out.txt に書き出せませんでした"},
    };
    for (const auto& f : failures) {
        result = Run(f.arguments);
        EXPECT_EQ(result.code, f.code) << f.arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(f.reason))) << result.error.toStdString();
    }

    WriteCapture(QStringLiteral("plain.vtr"), QByteArray("\x42\x00\x00\x02", 4));
    result = Run({"--export", "pcap", Path("p.pcap"), Path("plain.vtr"), "--range", "marks"});
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.error.contains(QStringLiteral("マークがありません"))) << result.error.toStdString();
    // The missing marks must be noticed before the output file is created.
    EXPECT_FALSE(QFile::exists(Path("p.pcap")));
    result = Run({"--export", "text", Path("m.txt"), Path("cap.vtr"), "--range", "marks"});
    EXPECT_EQ(result.code, 0) << result.error.toStdString();
    QFile text(Path("m.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // The only mark is on word 0, so the range is that one word. The received "B" lies outside it
    // and its line stays empty.
    EXPECT_EQ(text.readAll(), QByteArray("       1\n1 TXD *A\n  RXD\n"));
}

} // namespace
