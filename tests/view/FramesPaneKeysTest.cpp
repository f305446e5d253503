// The frames list's keys as the program's window delivers them: a key that is a shortcut of the window (its
// コピー holds Ctrl+C) reaches the list only when the list claims it first (ShortcutOverride, as Qt's
// shortcut map asks), then the table's own key handling.
#include "ViewTestSupport.h"
#include "decode/Checksums.h"
#include "view/CFramesModel.h"
#include "view/CFramesPane.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTableView>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Eight requests of unit 1, each answered.
std::vector<CaptureWord> Polls() {
    // Each pass of the outer loop adds 8 request bytes, an idle word, 7 answer bytes and an idle
    // word: 17 words, 136 in all.
    std::vector<CaptureWord> words;
    for (int i = 0; i < 8; ++i) {
        for (const bool txd : {true, false}) {
            std::vector<std::uint8_t> bytes =
                txd ? std::vector<std::uint8_t>{0x01, 0x03, 0x00, 0x10, 0x00, 0x01}
                    : std::vector<std::uint8_t>{0x01, 0x03, 0x02, 0x12, 0x34};
            const std::uint16_t crc = Crc16Modbus(bytes);
            // Modbus RTU sends the CRC low byte first; swapped, the frames would fail their check.
            bytes.push_back(static_cast<std::uint8_t>(crc));
            bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
            for (const std::uint8_t b : bytes) {
                words.push_back(DataWord(b, txd));
            }
            words.push_back(IdleWord(10));
        }
    }
    return words;
}

class FramesPaneKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_h.Load(Polls());
        m_pane = new CFramesPane(&m_h.m_view, &m_window);
        m_window.setCentralWidget(m_pane);
        FramingOptions rtu;
        rtu.protocol = FrameProtocol::ModbusRtu;
        rtu.timing.baudRate = 9600;
        rtu.timing.bitsPerCharacter = 10;
        m_pane->SetFraming(rtu);
        m_pane->Model().Finish();
        m_window.resize(900, 500);
        m_window.show();
        QApplication::processEvents();
        // Eight requests and eight answers: the tests rely on rows 0 to 15, requests on the even
        // ones and answers on the odd.
        ASSERT_EQ(m_pane->Model().rowCount(), 16);
    }

    // The program's 編集 → コピー takes Ctrl+C unless the list claims it.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent claim(QEvent::ShortcutOverride, key, modifiers);
        // Starts ignored, so an accepted event afterwards means that a widget claimed the key.
        claim.ignore();
        QApplication::sendEvent(m_pane->List(), &claim);
        // m_window is given no copy action, so this branch plays its part: the key is counted and
        // never becomes a key press. An unclaimed key other than copy still goes on to the list.
        if (!claim.isAccepted() && claim.matches(QKeySequence::Copy)) {
            ++m_windowCopies;
            return;
        }
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(m_pane->List(), &press);
    }

    [[nodiscard]] int CurrentRow() const { return m_pane->List()->currentIndex().row(); }

    ViewHarness m_h;
    // Declared after m_h and so destroyed before it, taking the pane it owns along while the view
    // given to the pane still exists.
    QMainWindow m_window;
    CFramesPane* m_pane = nullptr;
    int m_windowCopies = 0;
};

TEST_F(FramesPaneKeysTest, CtrlCInTheListCopiesFramesNotTheWindowsCopy) {
    // Row 1 is the first answer. The request is words 0 to 7 and the idle word is 8, so the answer
    // runs from word 9 to word 15, the figures in the expected text.
    m_pane->List()->setCurrentIndex(m_pane->Model().index(1, 0));
    // Emptied so that text left by an earlier copy cannot satisfy the check.
    QApplication::clipboard()->clear();
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(m_windowCopies, 0);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("1,9,15,")))
        << QApplication::clipboard()->text().toStdString();
}

TEST_F(FramesPaneKeysTest, HomeAndEndGoToTheFirstAndLastFrame) {
    // Starts in the middle, so both End and Home have to move.
    m_pane->List()->setCurrentIndex(m_pane->Model().index(5, 0));
    Press(Qt::Key_End);
    EXPECT_EQ(CurrentRow(), 15);
    Press(Qt::Key_Home);
    EXPECT_EQ(CurrentRow(), 0);
    // The document turns the frame's first word into a row and column, so the expected cell
    // follows the layout instead of being fixed here.
    const std::uint64_t first = m_pane->Model().Decoder()->Entry(0).First();
    std::int64_t row = 0;
    std::int64_t column = 0;
    ASSERT_TRUE(m_h.m_doc.FindRowOf(first, &row, &column));
    EXPECT_EQ(m_h.m_view.Cursor(), (::Cell{row, column})) << "the grid follows";
    // Home left row 0 current, so extending to row 15 selects 16 rows.
    Press(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(CurrentRow(), 15);
    EXPECT_EQ(m_pane->List()->selectionModel()->selectedRows().size(), 16) << "Shift extends the choice";
}

// A condition that cannot be read stays named beside the field while frames go on arriving.
TEST_F(FramesPaneKeysTest, AnUnreadableFilterStaysNamedWhileFramesArrive) {
    QLineEdit* filter = nullptr;
    for (QLineEdit* edit : m_pane->findChildren<QLineEdit*>()) {
        if (edit->placeholderText() == QStringLiteral("フィルタ")) {
            filter = edit;
        }
    }
    ASSERT_NE(filter, nullptr);
    filter->setText(QStringLiteral("rt>x"));
    QLabel* named = nullptr;
    // The label is found by its text but kept by pointer, so the later checks read the same label
    // even once its text has changed.
    for (QLabel* label : m_pane->findChildren<QLabel*>()) {
        if (label->text().contains(QStringLiteral("rt>x"))) {
            named = label;
        }
    }
    ASSERT_NE(named, nullptr);
    std::vector<CaptureWord> more = Polls();
    m_h.m_doc.AppendWords(more);
    m_pane->Model().Finish();
    // Lets pending updates run, so that one that would overwrite the label has done so before the
    // check.
    QApplication::processEvents();
    EXPECT_TRUE(named->text().contains(QStringLiteral("rt>x"))) << named->text().toStdString();
    filter->setText(QStringLiteral("rx"));
    m_pane->Model().Finish();
    QApplication::processEvents();
    EXPECT_FALSE(named->text().contains(QStringLiteral("rt>x"))) << named->text().toStdString();
}

// なし lists no frames: the count of the rule chosen before goes with them.
TEST_F(FramesPaneKeysTest, ChoosingNoRuleTakesTheCountAway) {
    QLabel* count = nullptr;
    // Looked up while it still shows the count of 16; once the text is cleared, this search could
    // not find it.
    for (QLabel* label : m_pane->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("16 フレーム")) {
            count = label;
        }
    }
    ASSERT_NE(count, nullptr);
    m_pane->SetFraming(std::nullopt);
    QApplication::processEvents();
    EXPECT_TRUE(count->text().isEmpty()) << count->text().toStdString();
}

} // namespace
