/*
 * Drives the running program through its commands, models and key events, and checks copying to
 * the clipboard, byte-sequence search, the marks list with its saved comments, and the docks. The
 * fixture starts the program and appends a short exchange to the document, so the expected cells
 * and word numbers follow from that one layout. Commands act on the view at once and are checked
 * directly. Hit counting and mark collection finish later, so those tests pump the event loop
 * until the result has arrived.
 */
#include "AppFixture.h"
#include "WaitUntil.h"
#include "app/commands/CCommandTable.h"
#include "app/commands/CFileCommands.h"
#include "app/window/CMainFrame.h"
#include "capture/CVantrelDoc.h"
#include "capture/MarkNotes.h"
#include "command/CommandIds.h"
#include "navigation/CFindCommands.h"
#include "navigation/CSequenceFind.h"
#include "view/CFramesModel.h"
#include "view/CFramesPane.h"
#include "view/CMarksModel.h"
#include "view/CMarksPane.h"
#include "view/CVantrelView.h"

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// The direction is one bit: a data word with CW_TXD was sent, one without it was received.
constexpr CaptureWord kTx = CW_DATA | CW_TXD;
constexpr CaptureWord kRx = CW_DATA;

// The program with "AT\r\n" sent and "OK\r\n" received, an idle time between, on 16 columns.
class SmallComfortsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        std::vector<CaptureWord> words;
        for (const char c : std::string("AT\r\n")) {
            // The cast to an unsigned byte keeps a negative char from being sign-extended into the
            // flag bits of the word.
            words.push_back(kTx | static_cast<std::uint8_t>(c));
        }
        words.push_back(CW_IDLE | 7);
        for (const char c : std::string("OK\r\n")) {
            words.push_back(kRx | static_cast<std::uint8_t>(c));
        }
        // One round is 9 words: sent bytes at 0 to 3, the idle time at 4, received bytes at 5 to
        // 8. Three rounds give words 0 to 26, so row 0 holds words 0 to 15 and row 1 starts at
        // word 16, the CR of the second reply. Changing the rounds shifts the cells and word
        // numbers expected below.
        for (int i = 0; i < 3; ++i) {
            Doc().AppendWords(words);
        }
    }

    [[nodiscard]] CVantrelDoc& Doc() const { return m_app->Document(); }
    [[nodiscard]] CVantrelView& View() const { return m_app->View(); }
    [[nodiscard]] QString Notice() const { return m_app->MainFrame()->statusBar()->currentMessage(); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // sendEvent delivers the key synchronously and straight to the view, so the event can live
        // on the stack and the result can be checked right after the call.
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&View(), &press);
    }
};

TEST_F(SmallComfortsTest, CopyTakesTheSelectionOrElseTheCursorRow) {
    View().MoveCursor({0, 2}, false);
    // Row 0 has 16 words, but the idle times at columns 4 and 13 give no byte, which leaves 14
    // bytes.
    m_app->Commands().Execute(ID_EDIT_COPY_HEX);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("41 54 0D 0A 4F 4B 0D 0A 41 54 0D 0A 4F 4B"))
        << "without a selection, the row's bytes";
    // Four steps from column 2 select columns 2 to 6: CR, LF, the idle time, O and K. That is 4
    // bytes for the hex copy but 5 words for the text copy, hence the two different counts in the
    // notices.
    for (int i = 0; i < 4; ++i) {
        Key(Qt::Key_Right, Qt::ShiftModifier);
    }
    m_app->Commands().Execute(ID_EDIT_COPY_HEX);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("0D 0A 4F 4B"));
    EXPECT_EQ(Notice(), QStringLiteral("4 バイトを16進数でコピーしました。"));
    m_app->Commands().Execute(ID_EDIT_COPY);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              std::string("       1      2      3      4      5      6      7\n"
                          "1 TXD                CR     LF     7\n"
                          "  RXD                              msec   O      K\n"))
        << "the columns of the selected words, as the text export writes them";
    EXPECT_EQ(Notice(), QStringLiteral("5 ワードをコピーしました。"));
    // An arrow key without Shift drops the selection, so the copy falls back to the cursor's row.
    // The notice counts rows from 1.
    Key(Qt::Key_Left);
    m_app->Commands().Execute(ID_EDIT_COPY);
    EXPECT_EQ(Notice(), QStringLiteral("表示行 1 をコピーしました。"));
}

TEST_F(SmallComfortsTest, FindBytesShadesTheHitAndCountsTheWholeCapture) {
    CFindCommands& find = m_app->FindCommands();
    // The CR LF at words 2 and 3 was sent, so a search of the received lane passes over it and
    // first hits words 7 and 8.
    find.Find({{'\r', '\n'}, SequenceLane::Rxd, false}, false);
    EXPECT_EQ(View().Highlight(), (WordHighlight{7, 8, false}));
    EXPECT_EQ(View().Cursor(), (Cell{0, 7}));
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return find.Finder().Counted();
    }));
    // The received pairs start at words 7, 16 and 25, one in each round.
    EXPECT_EQ(find.Finder().Hits(), 3u);
    m_app->Commands().Execute(ID_FIND_BYTES_NEXT);
    EXPECT_EQ(View().Highlight(), (WordHighlight{16, 17, false}));
    m_app->Commands().Execute(ID_FIND_BYTES_PREV);
    EXPECT_EQ(View().Highlight(), (WordHighlight{7, 8, false}));
    m_app->Commands().Execute(ID_FIND_BYTES_PREV);
    EXPECT_EQ(View().Cursor(), (Cell{0, 7})) << "nothing before the first hit";
    EXPECT_EQ(Notice(), QStringLiteral("見つかりませんでした。"));

    // Words that arrive are counted on.
    const std::vector<CaptureWord> more{kRx | '\r', CW_IDLE | 3, kRx | '\n'};
    // These become words 27 to 29. The idle time between CR and LF does not break the sequence, so
    // they add one hit. The wait also asks for the new total, because a finished count alone could
    // still be the earlier one.
    Doc().AppendWords(more);
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return find.Finder().Counted() && find.Finder().Hits() == 4;
    }));
}

TEST_F(SmallComfortsTest, TheMarksListShowsTheMarksAndKeepsTheirCommentsBesideTheFile) {
    Doc().ToggleMark(0, 1);
    // Row 1, column 2 is raw word 16 + 2 = 18, the 'A' that opens the third round. Notes are keyed
    // by this raw word number, not by the cell.
    Doc().ToggleMark(1, 2);
    CMarksModel& model = *qobject_cast<CMarksModel*>(m_app->MarksPane().Table()->model());
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return !model.Collecting() && model.rowCount() == 2;
    }));
    EXPECT_EQ(model.data(model.index(1, CMarksModel::WordColumn)).toString(), QStringLiteral("18"));
    EXPECT_EQ(model.data(model.index(1, CMarksModel::ContentColumn)).toString(),
              QStringLiteral("TXD 41 'A'"));
    EXPECT_EQ(model.data(model.index(0, CMarksModel::ContentColumn)).toString(),
              QStringLiteral("TXD 54 'T'"));
    // The line break is turned into a space, so the comment is stored as a single line.
    ASSERT_TRUE(model.setData(model.index(1, CMarksModel::CommentColumn), QStringLiteral("second\nrequest")));

    const QString file = Path(QStringLiteral("run.vtr"));
    m_prompts->saveNames.push_back(file);
    ASSERT_TRUE(m_app->FileCommands().OnFileSaveAs());
    EXPECT_EQ(LoadMarkNotes(file.toStdString()), (MarkNotes{{18, "second request"}}));
    // A comment typed later goes to the file at once.
    ASSERT_TRUE(model.setData(model.index(0, CMarksModel::CommentColumn), QStringLiteral("first")));
    EXPECT_EQ(LoadMarkNotes(file.toStdString()), (MarkNotes{{1, "first"}, {18, "second request"}}));

    // Emptying the list first proves that the two rows seen after reopening come from disk and are
    // not left over from before.
    m_app->FileCommands().OnFileNew();
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return !model.Collecting() && model.rowCount() == 0;
    }));
    ASSERT_TRUE(m_app->FileCommands().OpenDocumentFile(file));
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return !model.Collecting() && model.rowCount() == 2;
    }));
    EXPECT_EQ(model.data(model.index(1, CMarksModel::CommentColumn)).toString(),
              QStringLiteral("second request"));

    // Double-click (activation) goes to the word.
    View().MoveCursor({-1, -1}, false);
    // The cursor was moved off the grid beforehand, so reaching word 18 can only come from the
    // activation.
    emit m_app->MarksPane().Table()->activated(model.index(1, 0));
    EXPECT_EQ(View().Cursor(), (Cell{1, 2}));

    // A mark cleared takes its comment out of the list and, at the next save, out of the file.
    Doc().ToggleMark(1, 2);
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return !model.Collecting() && model.rowCount() == 1;
    }));
    // The list has already dropped the row, but the notes are compared only after this save, which
    // must keep the comment of word 1.
    ASSERT_TRUE(m_app->FileCommands().OnFileSave());
    EXPECT_EQ(LoadMarkNotes(file.toStdString()), (MarkNotes{{1, "first"}}));
}

} // namespace

namespace {

// The frames and marks docks start hidden; shown by their commands, each holds its pane, the list's
// header shown and its columns wide enough for their titles.
TEST_F(SmallComfortsTest, TheDocksHoldTheirPanesOnceShown) {
    auto* frames = m_app->MainFrame()->findChild<QDockWidget*>(QStringLiteral("framesDock"));
    ASSERT_NE(frames, nullptr);
    ASSERT_FALSE(frames->isVisible());
    frames->toggleViewAction()->trigger();
    // Showing the dock triggers layout work through events, which must run before visibility and
    // column widths are checked.
    QApplication::processEvents();
    ASSERT_TRUE(frames->isVisible());
    CFramesPane& pane = m_app->FramesPane();
    EXPECT_EQ(frames->widget(), &pane);
    EXPECT_TRUE(pane.isVisible());
    const QHeaderView* header = pane.List()->horizontalHeader();
    EXPECT_TRUE(header->isVisible());
    ASSERT_EQ(header->count(), CFramesModel::kColumns);
    for (int column = 0; column < header->count(); ++column) {
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << "column " << column;
    }

    CMarksPane& marks = m_app->MarksPane();
    ASSERT_FALSE(marks.isVisible());
    m_app->Commands().Execute(ID_VIEW_MARKS_LIST);
    QApplication::processEvents();
    ASSERT_TRUE(marks.isVisible());
    // Here the pane is itself the dock and holds the table directly, unlike the frames pane, which
    // sits inside a separate dock.
    EXPECT_EQ(marks.widget(), marks.Table());
    EXPECT_TRUE(marks.Table()->isVisible());
    EXPECT_TRUE(marks.Table()->horizontalHeader()->isVisible());
    EXPECT_EQ(marks.Table()->model()->columnCount(), CMarksModel::ColumnCount);
}

// The hidden list is made by the command that first shows it, in the right dock area, and the command then
// hides and shows it in turn.
TEST_F(SmallComfortsTest, TheMarksCommandMakesTheListAtItsFirstUseAndTogglesIt) {
    // Looked up in the widget tree because MarksPane() returns a reference and so cannot report
    // that no list exists yet.
    ASSERT_EQ(m_app->MainFrame()->findChild<CMarksPane*>(), nullptr);
    m_app->Commands().Execute(ID_VIEW_MARKS_LIST);
    QApplication::processEvents();
    auto* marks = m_app->MainFrame()->findChild<CMarksPane*>();
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks, &m_app->MarksPane());
    EXPECT_TRUE(marks->isVisible());
    EXPECT_EQ(m_app->MainFrame()->dockWidgetArea(marks), Qt::RightDockWidgetArea);
    m_app->Commands().Execute(ID_VIEW_MARKS_LIST);
    QApplication::processEvents();
    EXPECT_FALSE(marks->isVisible());
    m_app->Commands().Execute(ID_VIEW_MARKS_LIST);
    QApplication::processEvents();
    EXPECT_TRUE(marks->isVisible());
}

} // namespace
