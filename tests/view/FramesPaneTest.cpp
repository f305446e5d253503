// The frames pane: its model over constructed captures, the filter, ten million frames, and the grid and
// the list following each other through the real view.
#include "ViewTestSupport.h"
#include "WaitUntil.h"
#include "decode/Checksums.h"
#include "view/CFramesModel.h"
#include "view/CFramesPane.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The CRC is taken before its own bytes are appended, so it covers the payload alone, and it goes
// out low byte first as Modbus RTU wants. `bytes` is a copy, which leaves the caller's vector
// unchanged. With `rtu` false the bytes go in as given, which lets a test place a CRC of its own
// choice.
void Bytes(std::vector<CaptureWord>& words, bool txd, std::vector<std::uint8_t> bytes, bool rtu = true) {
    if (rtu) {
        const std::uint16_t crc = Crc16Modbus(bytes);
        bytes.push_back(static_cast<std::uint8_t>(crc));
        bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    }
    for (const std::uint8_t b : bytes) {
        words.push_back(DataWord(b, txd));
    }
}

// Unit 1 read twice (answered after 5 and 40 ms), the second answer with a bad CRC.
std::vector<CaptureWord> ModbusWords() {
    // One word per byte and per pause gives the raw indices the tests below count on: request 0-7,
    // pause 8, answer 9-17, pause 18, request 19-26, pause 27, answer 28-36, pause 37. Changing a
    // length here shifts them.
    std::vector<CaptureWord> w;
    Bytes(w, true, {0x01, 0x03, 0x00, 0x64, 0x00, 0x02});
    w.push_back(IdleWord(5));
    Bytes(w, false, {0x01, 0x03, 0x04, 0x02, 0x2B, 0x00, 0x00});
    w.push_back(IdleWord(20));
    Bytes(w, true, {0x01, 0x03, 0x00, 0x64, 0x00, 0x02});
    w.push_back(IdleWord(40));
    // The last two zeros stand where the CRC belongs. The frame keeps the nine bytes of the good
    // answer, so the CRC is what tells the two apart.
    std::vector<std::uint8_t> bad = {0x01, 0x03, 0x04, 0x02, 0x2B, 0x00, 0x00, 0x00, 0x00};
    Bytes(w, false, bad, false);
    w.push_back(IdleWord(20));
    return w;
}

// At 9600 baud and 10 bits a character takes about 1.04 ms, so the 3.5 characters of silence that
// end an RTU frame last about 3.6 ms. The shortest pause in ModbusWords, 5 ms, is longer than
// that.
FramingOptions Rtu() {
    FramingOptions o;
    o.protocol = FrameProtocol::ModbusRtu;
    o.timing.baudRate = 9600;
    o.timing.bitsPerCharacter = 10;
    return o;
}

// Inside this namespace the function hides the grid's type of the same name, which is why the
// tests write `::Cell` for a grid position. A role without a value reads as an empty string.
QString Cell(const CFramesModel& model, int row, int column, int role = Qt::DisplayRole) {
    return model.data(model.index(row, column), role).toString();
}

TEST(FramesPaneTest, ModelShowsEachFrameDecodedOnDemand) {
    ViewHarness h;
    h.Load(ModbusWords());
    CFramesModel model(&h.m_doc);
    EXPECT_EQ(model.rowCount(), 0) << "no protocol chosen: no frames";
    model.SetFraming(Rtu());
    // Decoding is spread over turns of the event loop. Finish carries it to the end here, so the
    // row count below is final and not a snapshot.
    model.Finish();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(Cell(model, 0, CFramesModel::kDirection), "TXD");
    EXPECT_EQ(Cell(model, 1, CFramesModel::kDirection), "RXD");
    // Six payload bytes and the two of the CRC.
    EXPECT_EQ(Cell(model, 0, CFramesModel::kLength), "8");
    // The request's bytes 00 64 are the start address 100, and 00 02 the count.
    EXPECT_TRUE(Cell(model, 0, CFramesModel::kSummary).contains("Read Holding Registers 100 x2"));
    EXPECT_TRUE(Cell(model, 0, CFramesModel::kSummary).contains("1"));
    EXPECT_EQ(Cell(model, 0, CFramesModel::kResponse), "");
    EXPECT_FALSE(Cell(model, 1, CFramesModel::kResponse).isEmpty()) << "a response shows its time";
    EXPECT_EQ(Cell(model, 1, CFramesModel::kStatus), "ok");
    EXPECT_EQ(Cell(model, 3, CFramesModel::kStatus), "crc");
    // An error stands out by colour and by an icon, and its tooltip tells the whole decode.
    EXPECT_FALSE(model.data(model.index(1, CFramesModel::kStatus), Qt::DecorationRole).isValid());
    EXPECT_TRUE(model.data(model.index(3, CFramesModel::kStatus), Qt::DecorationRole).isValid());
    EXPECT_TRUE(model.data(model.index(3, CFramesModel::kSummary), Qt::ForegroundRole).isValid());
    const QString tip = Cell(model, 3, CFramesModel::kSummary, Qt::ToolTipRole);
    EXPECT_TRUE(tip.contains("crc")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("01 03 04 02 2B")) << tip.toStdString();

    FrameFilter filter;
    // A false result means that the text was understood; the parsed filter comes back through the
    // second argument.
    ASSERT_FALSE(ParseFrameFilter("err", filter));
    model.SetFilter(filter);
    model.Finish();
    ASSERT_EQ(model.rowCount(), 1);
    // Rows count what the filter lets through, while frames keep their number in the capture. With
    // `err` the single row 0 is frame 3, and a frame filtered out, such as 1, has row -1.
    EXPECT_EQ(model.FrameOfRow(0), 3U);
    EXPECT_EQ(model.RowOfFrame(3), 0);
    EXPECT_EQ(model.RowOfFrame(1), -1);
    ASSERT_FALSE(ParseFrameFilter("rt>10", filter));
    model.SetFilter(filter);
    model.Finish();
    ASSERT_EQ(model.rowCount(), 1) << "only the second answer came after more than 10 ms";
    EXPECT_EQ(model.FrameOfRow(0), 3U);
}

TEST(FramesPaneTest, LiveWordsBecomeRowsWithoutBlockingTheWindow) {
    ViewHarness h;
    CFramesModel model(&h.m_doc);
    model.SetFraming(Rtu());
    const std::vector<CaptureWord> words = ModbusWords();
    int appended = 0;
    QObject::connect(&model, &CFramesModel::rowsAppended, [&] { ++appended; });
    // The event loop gets a turn after each word, so frames can turn into rows while the capture
    // is still growing.
    for (const CaptureWord w : words) {
        h.m_doc.AppendWord(w);
        QApplication::processEvents();
    }
    // The row count alone could be right while work is still pending, so the wait asks for an idle
    // model too.
    EXPECT_TRUE(WaitUntil([&] { return model.rowCount() == 4 && !model.Busy(); }, kWaitBound,
                          [] { QApplication::processEvents(); }));
    EXPECT_GT(appended, 1) << "rows came as their words came";
    h.m_doc.OnNewDocument();
    // Read without a turn of the event loop in between: the rows must be gone at once, as they
    // would refer to words of the old capture.
    EXPECT_EQ(model.rowCount(), 0) << "a new capture starts with no frames";
}

TEST(FramesPaneTest, TenMillionFramesWithoutAWidgetPerRow) {
    // Every turn of direction ends a frame: ten million one-byte frames.
    constexpr std::size_t kFrames = 10'000'000;
    std::vector<CaptureWord> words(kFrames);
    // Even indices go on TXD and odd ones on RXD, so neighbours never share a direction and each
    // word is a frame of its own.
    for (std::size_t i = 0; i < kFrames; ++i) {
        words[i] = DataWord(static_cast<std::uint8_t>('A' + i % 26), i % 2 == 0);
    }
    ViewHarness h;
    h.Load(words);
    words = {};
    CFramesPane pane(&h.m_view);
    FramingOptions gap;
    gap.protocol = FrameProtocol::Gap;
    pane.SetFraming(gap);
    pane.Model().Finish();
    ASSERT_EQ(pane.Model().rowCount(), static_cast<int>(kFrames));
    pane.resize(800, 400);
    pane.show();
    // Going to the end makes the view lay out and ask for the last rows, not just the first
    // screenful.
    pane.List()->scrollToBottom();
    QApplication::processEvents();
    EXPECT_LT(pane.List()->viewport()->findChildren<QWidget*>().size(), 16);
    // Frames are numbered from 0, so the last of ten million shows 9999999.
    EXPECT_EQ(Cell(pane.Model(), static_cast<int>(kFrames) - 1, CFramesModel::kNumber), "9999999");
    EXPECT_EQ(Cell(pane.Model(), static_cast<int>(kFrames) - 1, CFramesModel::kDirection), "RXD");

    FrameFilter filter;
    ASSERT_FALSE(ParseFrameFilter("tx", filter));
    pane.Model().SetFilter(filter);
    // A single turn must leave the filter unfinished. If it ran through in one go, the window
    // would stand still meanwhile and all 5,000,000 rows would be there already.
    QApplication::processEvents();
    EXPECT_LT(pane.Model().rowCount(), static_cast<int>(kFrames / 2)) << "the filter runs in slices";
    pane.Model().Finish();
    EXPECT_EQ(pane.Model().rowCount(), static_cast<int>(kFrames / 2));
    // The TXD frames are the even ones, so row r holds frame 2r: 12345 gives 24690.
    EXPECT_EQ(pane.Model().FrameOfRow(12345), 24690U);
}

TEST(FramesPaneTest, GridAndListFollowEachOther) {
    ViewHarness h;
    h.Load(ModbusWords());
    CFramesPane pane(&h.m_view);
    pane.SetFraming(Rtu());
    pane.Model().Finish();
    pane.show();
    QApplication::processEvents();
    ASSERT_EQ(pane.Model().rowCount(), 4);

    // Choosing frame 2 puts the grid's cursor on its first word.
    pane.List()->setCurrentIndex(pane.Model().index(2, 0));
    // An entry holds raw word indices, here 19, while the cursor is a row and a column; FindRowOf
    // translates between them.
    const std::uint64_t first = pane.Model().Decoder()->Entry(2).First();
    std::int64_t row = 0;
    std::int64_t column = 0;
    ASSERT_TRUE(h.m_doc.FindRowOf(first, &row, &column));
    EXPECT_EQ(h.m_view.Cursor(), (::Cell{row, column}));

    // Moving the grid's cursor onto a word of frame 1 chooses frame 1.
    const FrameEntry one = pane.Model().Decoder()->Entry(1);
    // Word 12, inside frame 1, which starts at word 9. Choosing a row in the list puts the cursor
    // on a frame's first word, so if the list's reaction came back to the grid, the cursor would
    // jump from 12 to 9 and the last check of this step would notice.
    ASSERT_TRUE(h.m_doc.FindRowOf(one.First() + 3, &row, &column));
    h.m_view.MoveCursor({row, column}, true);
    EXPECT_EQ(pane.List()->currentIndex().row(), 1);
    EXPECT_EQ(h.m_view.Cursor(), (::Cell{row, column})) << "the list's choice does not move the cursor back";

    // Enter goes to the frame in the grid; Ctrl+C copies the chosen frames as frames CSV lines.
    pane.List()->setCurrentIndex(pane.Model().index(3, 0));
    // Select adds to the selection instead of replacing it, so rows 3 and 0 are chosen, in that
    // order. The copied lines still come in the order of the frames.
    pane.List()->selectionModel()->select(pane.Model().index(0, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(pane.List(), &copy);
    const QStringList lines = QApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // Frame 0 covers the words 0 to 7.
    EXPECT_TRUE(lines[0].startsWith("0,0,7,")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("3,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(",crc,")) << lines[1].toStdString();
}

TEST(FramesPaneTest, AWordOfNoFrameChoosesNoFrameAndOutlinesNone) {
    ViewHarness h;
    const std::vector<CaptureWord> words = ModbusWords();
    h.Load(words);
    CFramesPane pane(&h.m_view);
    pane.SetFraming(Rtu());
    pane.Model().Finish();
    pane.show();
    QApplication::processEvents();
    const FrameEntry zero = pane.Model().Decoder()->Entry(0);
    struct Case {
        const char* name;
        // An ASSERT that fails inside a step returns from the step alone, which is why it has to
        // return void; the loop then goes on to its own checks.
        std::function<void()> moveOffFrames;
    };
    const Case cases[] = {
        {"the pause after the first request",
         [&] {
             std::int64_t row = 0;
             std::int64_t column = 0;
             // Last() is itself part of the frame: frame 0 ends at word 7, so this is word 8, the
             // pause of 5 ms.
             ASSERT_TRUE(h.m_doc.FindRowOf(zero.Last() + 1, &row, &column));
             h.m_view.MoveCursor({row, column}, true);
         }},
        {"Ctrl+End onto the closing pause",
         [&] {
             QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
             QApplication::sendEvent(&h.m_view, &end);
             std::int64_t row = 0;
             std::int64_t column = 0;
             // Word 37, the pause after the last answer. This makes sure that the key really left
             // the cursor on a word of no frame.
             ASSERT_TRUE(h.m_doc.FindRowOf(words.size() - 1, &row, &column));
             ASSERT_EQ(h.m_view.Cursor(), (::Cell{row, column}));
         }},
    };
    for (const Case& c : cases) {
        std::int64_t row = 0;
        std::int64_t column = 0;
        // Each case starts on the second word of frame 0, so a row is chosen and an outline drawn.
        // Without that, the checks for a cleared list would hold even if nothing had been cleared.
        ASSERT_TRUE(h.m_doc.FindRowOf(zero.First() + 1, &row, &column));
        h.m_view.MoveCursor({row, column}, true);
        ASSERT_EQ(pane.List()->currentIndex().row(), 0) << c.name;
        ASSERT_EQ(h.m_view.FrameOutlineFirst(), static_cast<std::int64_t>(zero.First())) << c.name;

        c.moveOffFrames();
        const ::Cell cursor = h.m_view.Cursor();
        EXPECT_FALSE(pane.List()->currentIndex().isValid()) << c.name;
        EXPECT_TRUE(pane.List()->selectionModel()->selectedRows().isEmpty()) << c.name;
        // The outline's first word is signed so that -1 can stand for no outline.
        EXPECT_EQ(h.m_view.FrameOutlineFirst(), -1) << c.name;
        EXPECT_EQ(h.m_view.Cursor(), cursor) << c.name << ": the cleared list does not move the cursor";
    }
}

// `frames` one-byte frames: every turn of direction ends one.
std::vector<CaptureWord> TurnWords(std::size_t frames) {
    std::vector<CaptureWord> words(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        words[i] = DataWord(static_cast<std::uint8_t>('A' + i % 26), i % 2 == 0);
    }
    return words;
}

TEST(FramesPaneTest, TheListFollowsTheNewestFrameOnlyWhileMonitoring) {
    ViewHarness h;
    h.m_view.Options().ToggleNewScroll();
    // A toggle depends on the state it starts from, so the result is checked: with following off,
    // the first half of the test would prove nothing.
    ASSERT_TRUE(h.m_view.Settings().FollowsNewest());
    CFramesPane pane(&h.m_view);
    FramingOptions gap;
    gap.protocol = FrameProtocol::Gap;
    pane.SetFraming(gap);
    pane.resize(600, 300);
    pane.show();
    QApplication::processEvents();
    // Waits by the event loop and not by Finish, since the scrolling under test happens as rows
    // arrive.
    const auto settled = [&](int rows) {
        return WaitUntil([&] { return pane.Model().rowCount() == rows && !pane.Model().Busy(); }, kWaitBound,
                         [] { QApplication::processEvents(); });
    };
    QScrollBar* bar = pane.List()->verticalScrollBar();

    // An opened capture, decoded in slices: the grid stays at its top, and so does the list.
    h.Load(TurnWords(2000));
    ASSERT_TRUE(settled(2000));
    QApplication::processEvents();
    // Without anything to scroll, top and bottom are the same value and both position checks would
    // pass for nothing.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);

    // Monitoring: the frames of the words coming in bring the list to the newest.
    pane.SetMonitoring(true);
    // The loaded capture ends on RXD (index 1999) and these words begin on TXD, so the first one
    // opens a new frame instead of lengthening the last. That makes exactly 2100.
    for (const CaptureWord w : TurnWords(100)) {
        h.m_doc.AppendWord(w);
    }
    ASSERT_TRUE(settled(2100));
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(FramesPaneTest, TheFilterFillsTheListFromItsThreadAndANewTextDropsTheOldOne) {
    // A million one-byte frames, turns of direction: half on TXD; many batches for the worker.
    constexpr std::size_t kFrames = 1'000'000;
    std::vector<CaptureWord> words(kFrames);
    for (std::size_t i = 0; i < kFrames; ++i) {
        words[i] = DataWord(static_cast<std::uint8_t>('A' + i % 26), i % 2 == 0);
    }
    ViewHarness h;
    h.Load(words);
    CFramesPane pane(&h.m_view);
    FramingOptions gap;
    gap.protocol = FrameProtocol::Gap;
    pane.SetFraming(gap);
    pane.Model().Finish();
    int appended = 0;
    // Connected after Finish, so the count covers the filter's rows and not those of the decoding.
    QObject::connect(&pane.Model(), &CFramesModel::rowsAppended, [&] { ++appended; });
    pane.FilterField()->setText("tx");
    // The user types on before the first filter is done: only the last text's frames come.
    pane.FilterField()->setText("rx");
    EXPECT_TRUE(
        WaitUntil([&] { return !pane.Model().Busy(); }, kWaitBound, [] { QApplication::processEvents(); }))
        << "the rows come by the event loop alone";
    // The last frame, on RXD, is still open at the end of the capture: a filter tests closed frames.
    ASSERT_EQ(pane.Model().rowCount(), static_cast<int>(kFrames / 2) - 1);
    // The RXD frames are the odd ones, so row r holds frame 2r + 1, up to row 499,998 with frame
    // 999,997. A row left over from the `tx` filter would show an even number.
    for (const int row : {0, 1, 777, static_cast<int>(kFrames / 2) - 2}) {
        EXPECT_EQ(pane.Model().FrameOfRow(row), static_cast<std::uint64_t>(row) * 2 + 1) << row;
    }
    EXPECT_GT(appended, 1) << "the list filled as the results came";
}

} // namespace
