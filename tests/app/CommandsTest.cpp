#include "AppFixture.h"
#include "app/commands/CCommandTable.h"
#include "app/commands/CMonitorSession.h"
#include "app/commands/CRecentFiles.h"
#include "app/window/CMainFrame.h"
#include "capture/CVantrelDoc.h"
#include "command/CommandIds.h"
#include "view/CVantrelView.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <functional>

namespace {

// One line per menu entry: "-" a separator, ">title" a submenu followed by its items as "  text".
QStringList Describe(const QMenu* menu, const QString& indent = {}) {
    QStringList lines;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            lines << indent + QStringLiteral("-");
        } else if (action->menu() != nullptr) {
            lines << indent + QStringLiteral(">") + action->text();
            lines << Describe(action->menu(), indent + QStringLiteral("  "));
        } else if (action->isVisible()) {
            lines << indent + action->text();
        }
    }
    return lines;
}

// Runs the event loop, which waits between events as the program's does, until `done` holds; false
// after the limit, which only guards a hang.
bool RunLoopUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    poll.start(10);
    loop.exec();
    return done();
}

class CommandsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
    }
    [[nodiscard]] CMainFrame& Frame() const { return *m_app->MainFrame(); }
    [[nodiscard]] QAction* Action(int id) const { return m_app->Commands().Action(id); }
};

TEST_F(CommandsTest, MenusHaveTheirTextsInOrder) {
    const std::vector<std::pair<QString, QStringList>> expected{
        {"ファイル(&F)",
         {"新規作成\tCtrl+N", "開く...\tCtrl+O", "上書き保存\tCtrl+S", "名前を付けて保存(&A)...",
          "エクスポート(&E)...", "-", "印刷...\tCtrl+P", "印刷プレビュー(&V)", "プリンタの設定(&R)...", "-",
          "最近使ったファイル", "-", "アプリケーションの終了(&X)"}},
        {"編集(&E)",
         {"検索\tCtrl+F", "上候補\tShift+F3", "下候補\tF3", "-", "マーク設定/解除\tCtrl+B",
          "前のマーク\tShift+F6", "次のマーク\tF6", "すべてのマーク解除", "-", "コピー\tCtrl+C",
          "16進数でコピー\tCtrl+Shift+C", "ジャンプ...\tCtrl+G", "-", "バイト列の検索...\tCtrl+Shift+F",
          "前のバイト列\tShift+F4", "次のバイト列\tF4"}},
        {"表示(&V)",
         {"ASCII表示",
          "JIS8表示",
          "EBCDIC表示",
          "EBCDIK表示",
          "2進数表示",
          "10進数表示",
          "16進数表示",
          "-",
          "アイドル時間表示",
          "-",
          "ラインステータス表示",
          ">各ラインステータス",
          "  CTS",
          "  DTR",
          "  RTX",
          "  DSR",
          "  CDC",
          "-",
          "オンライン中最新データ表示",
          "概要ストリップ表示",
          "統計...",
          "-",
          "表示設定",
          "-",
          "マーク一覧\tCtrl+Shift+M",
          "-",
          "フレーム一覧(&F)"}},
        {"モニタ(&M)", {"開始\tF5", "停止\tShift+F5", "-", "モニタ設定", "トリガー..."}},
        {"ヘルプ(&H)", {"バージョン情報 (&A)..."}},
    };
    const QList<QMenu*>& menus = Frame().Menus();
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(menus[i]->title(), expected[i].first);
        EXPECT_EQ(Describe(menus[i]), expected[i].second) << expected[i].first.toStdString();
    }
}

TEST_F(CommandsTest, MenuItemsCarryTheirCommandIds) {
    const std::vector<std::vector<int>> ids{
        {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_EXPORT, ID_FILE_PRINT,
         ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, ID_FILE_MRU_FILE1, ID_APP_EXIT},
        {32775, 32779, 32780, 32785, 32786, 32787, 32788, ID_EDIT_COPY, ID_EDIT_COPY_HEX, ID_EDIT_GOTO,
         ID_EDIT_FIND_BYTES, ID_FIND_BYTES_PREV, ID_FIND_BYTES_NEXT},
        {32811, 32856, 32858, 32860, 32812, 32813, 32814, 32815, 32816, 32822, ID_VIEW_OVERVIEW,
         ID_VIEW_STATISTICS, 32828, ID_VIEW_MARKS_LIST, ID_VIEW_FRAMES},
        {32823, 32824, 32825, ID_MONITOR_TRIGGERS},
        {57664},
    };
    for (std::size_t m = 0; m < ids.size(); ++m) {
        std::vector<int> found;
        for (const QAction* action : Frame().Menus()[static_cast<qsizetype>(m)]->actions()) {
            if (!action->isSeparator() && action->menu() == nullptr && action->isVisible()) {
                found.push_back(action->data().toInt());
            }
        }
        EXPECT_EQ(found, ids[m]) << "menu " << m;
    }
    std::vector<int> lines;
    const QMenu* submenu = Frame().Menus()[2]->actions()[11]->menu();
    ASSERT_NE(submenu, nullptr);
    for (const QAction* action : submenu->actions()) {
        lines.push_back(action->data().toInt());
    }
    EXPECT_EQ(lines, (std::vector<int>{32817, 32818, 32819, 32820, 32821}));
}

TEST_F(CommandsTest, KeysFollowTheAcceleratorTable) {
    const std::vector<std::pair<int, QStringList>> keys{
        {ID_FILE_NEW, {"Ctrl+N"}},
        {ID_FILE_OPEN, {"Ctrl+O"}},
        {ID_FILE_SAVE, {"Ctrl+S"}},
        {ID_FILE_PRINT, {"Ctrl+P"}},
        {ID_EDIT_SEARCH, {"Ctrl+F"}},
        {ID_SEARCH_NEXT, {"F3"}},
        {ID_SEARCH_PREV, {"Shift+F3"}},
        {ID_MARK_TOGGLE, {"Ctrl+B"}},
        {ID_MARK_NEXT, {"F6"}},
        {ID_MARK_PREV, {"Shift+F6"}},
        {ID_EDIT_COPY, {"Ctrl+C", "Ctrl+Ins"}},
        {ID_EDIT_GOTO, {"Ctrl+G"}},
        {ID_EDIT_CUT, {"Shift+Del", "Ctrl+X"}},
        {ID_EDIT_PASTE, {"Ctrl+V", "Shift+Ins"}},
        {ID_EDIT_UNDO, {"Alt+Backspace", "Ctrl+Z"}},
        {ID_MARK_CLEAR, {}},
        {ID_FILE_SAVE_AS, {}},
        {ID_MONITOR_START, {"F5"}},
        {ID_MONITOR_STOP, {"Shift+F5"}},
        {ID_EDIT_COPY_HEX, {"Ctrl+Shift+C"}},
        {ID_EDIT_FIND_BYTES, {"Ctrl+Shift+F"}},
        {ID_FIND_BYTES_NEXT, {"F4"}},
        {ID_FIND_BYTES_PREV, {"Shift+F4"}},
        {ID_VIEW_MARKS_LIST, {"Ctrl+Shift+M"}},
        {ID_MONITOR_SETTING, {}},
    };
    for (const auto& [id, expected] : keys) {
        QStringList bound;
        for (const QKeySequence& key : Action(id)->shortcuts()) {
            bound << key.toString(QKeySequence::PortableText);
        }
        EXPECT_EQ(bound, expected) << id;
    }
    for (const int id : m_app->Commands().Ids()) {
        EXPECT_FALSE(Action(id)->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+F6")))) << id;
        // Ctrl+C belongs to copy alone.
        if (id != ID_EDIT_COPY) {
            EXPECT_FALSE(Action(id)->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+C")))) << id;
        }
    }
}

TEST_F(CommandsTest, KeyOnlyCommandsAreHeardByTheWindow) {
    for (const int id : {ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO}) {
        EXPECT_TRUE(Frame().actions().contains(Action(id))) << id;
        EXPECT_FALSE(m_app->Commands().HasHandler(id)) << id;
    }
    // Copy has its menu item and its handler: the cursor's row as text.
    EXPECT_TRUE(m_app->Commands().HasHandler(ID_EDIT_COPY));
}

TEST_F(CommandsTest, PromptsAndTooltips) {
    const std::vector<std::tuple<int, QString, QString>> texts{
        {ID_FILE_NEW, "新規にファイルを作成", "新規ファイル"},
        {ID_FILE_SAVE_AS, "作業中のファイルを新しい名前で保存", "名前をつけて保存"},
        {ID_FILE_PRINT_SETUP, "プリンタおよび印刷オプションの変更", "印刷設定"},
        {ID_APP_ABOUT, "プログラム情報、バージョン、著作権を表示します。", "バージョン情報"},
        {ID_APP_EXIT, "アプリケーションを終了し、ファイルの保存を指示", "終了"},
        {ID_FILE_MRU_FILE1, "指定のファイルを開く", ""},
        {ID_VIEW_HEX, "", "16進数表示"},
        {ID_VIEW_CDC, "", "CDC"},
        {ID_MONITOR_SETTING, "", "モニタ設定"},
        {ID_MONITOR_TRIGGERS, "受信したワードにマークを付ける条件や、モニタを停止する条件を設定します。",
         "トリガー"},
        {ID_MARK_PREV, "", "前のマーク"},
        {ID_SEARCH_PREV, "", "上候補"},
    };
    for (const auto& [id, prompt, tooltip] : texts) {
        EXPECT_EQ(Action(id)->statusTip(), prompt) << id;
        if (!tooltip.isEmpty()) {
            EXPECT_EQ(Action(id)->toolTip(), tooltip) << id;
        }
    }
}

TEST_F(CommandsTest, HoveredCommandShowsItsPromptThenReady) {
    EXPECT_EQ(Frame().MessageText(), QStringLiteral("レディ"));
    Action(ID_FILE_OPEN)->showStatusText(&Frame());
    EXPECT_EQ(Frame().MessageText(), QStringLiteral("既存のファイルを開く"));
    Action(ID_VIEW_ASCII)->showStatusText(&Frame());
    EXPECT_EQ(Frame().MessageText(), QStringLiteral("レディ"));
}

TEST_F(CommandsTest, IndicatorsShowTheLitLockKeysAndFollowKeyPresses) {
    LockKeys keys;
    Frame().SetLockKeySource([&] { return keys; });
    for (int bits = 0; bits < 8; ++bits) {
        keys = {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
        // A key press or release is when the lock keys change.
        QKeyEvent press(bits % 2 == 0 ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_CapsLock,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(&Frame(), &press);
        const QStringList expected{keys.caps ? "CAP" : "", keys.num ? "NUM" : "", keys.scroll ? "SCRL" : ""};
        EXPECT_EQ((QStringList{Frame().IndicatorText(0), Frame().IndicatorText(1), Frame().IndicatorText(2)}),
                  expected)
            << bits;
    }
}

TEST_F(CommandsTest, IdleRefresherBringsCommandsAndIndicatorsUpToDate) {
    LockKeys keys;
    Frame().SetLockKeySource([&] { return keys; });
    // Nothing here calls an update: the program's idle refresh must notice each change by itself.
    for (const int monitoring : {1, 0}) {
        m_app->Monitor().SetMonitoringForTest(monitoring == 1);
        keys.caps = monitoring == 1;
        EXPECT_TRUE(RunLoopUntil([&] {
            return Action(ID_MONITOR_START)->isEnabled() == (monitoring == 0) &&
                   Action(ID_MONITOR_STOP)->isEnabled() == (monitoring == 1) &&
                   Frame().IndicatorText(0) == (monitoring == 1 ? QStringLiteral("CAP") : QString());
        })) << "monitoring "
            << monitoring;
    }
}

TEST_F(CommandsTest, ToolbarHasThirtyButtonsInSevenGroups) {
    std::vector<std::vector<int>> groups(1);
    for (const QAction* action : Frame().ToolBar()->actions()) {
        if (action->isSeparator()) {
            groups.emplace_back();
        } else {
            groups.back().push_back(action->data().toInt());
            EXPECT_FALSE(action->icon().isNull()) << action->data().toInt();
        }
    }
    const std::vector<std::vector<int>> expected{
        {57600, 57601, 57603},
        {57607, 57664},
        {32775, 32779, 32780},
        {32785, 32786, 32787, 32788},
        {32811, 32856, 32858, 32860, 32812, 32813, 32814, 32815, 32816, 32817, 32818, 32819, 32820, 32821},
        {32822},
        {32823, 32824, 32825, ID_VIEW_FRAMES},
    };
    EXPECT_EQ(groups, expected);
}

TEST_F(CommandsTest, ToolbarPicturesAreDistinctAtBothScales) {
    std::vector<QImage> seen;
    for (const QAction* action : Frame().ToolBar()->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        for (const qreal scale : {1.0, 2.0}) {
            const QImage image = action->icon().pixmap(QSize(16, 15), scale).toImage();
            EXPECT_EQ(image.size(), QSize(16, 15) * scale) << action->data().toInt();
        }
        const QImage image = action->icon().pixmap(QSize(16, 15), 1.0).toImage();
        for (const QImage& other : seen) {
            EXPECT_NE(image, other) << action->data().toInt();
        }
        seen.push_back(image);
    }
}

TEST_F(CommandsTest, MonitoringFlagDecidesEnabling) {
    // Commands that the monitoring flag turns off, then the one it turns on.
    const std::vector<int> idleOnly{ID_MONITOR_START, ID_MONITOR_SETTING,    ID_FILE_NEW,
                                    ID_FILE_OPEN,     ID_FILE_SAVE,          ID_FILE_SAVE_AS,
                                    ID_FILE_PRINT,    ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP,
                                    ID_APP_ABOUT,     ID_APP_EXIT,           ID_MONITOR_TRIGGERS};
    for (const int monitoring : {0, 1, 0}) {
        m_app->Monitor().SetMonitoringForTest(monitoring == 1);
        m_app->Commands().UpdateAll();
        for (const int id : idleOnly) {
            EXPECT_EQ(Action(id)->isEnabled(), monitoring == 0) << id << " monitoring " << monitoring;
        }
        EXPECT_EQ(Action(ID_MONITOR_STOP)->isEnabled(), monitoring == 1);
    }
}

TEST_F(CommandsTest, RecentFilesAreGreyedWhileMonitoring) {
    m_app->RecentFiles().Add(Path(QStringLiteral("a.vtr")));
    m_app->RecentFiles().Add(Path(QStringLiteral("b.vtr")));
    Frame().UpdateRecentFileEntries();
    for (const int monitoring : {0, 1, 0}) {
        m_app->Monitor().SetMonitoringForTest(monitoring == 1);
        m_app->Commands().UpdateAll();
        EXPECT_EQ(Action(ID_FILE_MRU_FILE1)->isEnabled(), monitoring == 0);
        EXPECT_EQ(Action(ID_FILE_MRU_FILE1 + 1)->isEnabled(), monitoring == 0);
        EXPECT_FALSE(Action(ID_FILE_MRU_FILE1 + 2)->isVisible());
    }
    EXPECT_TRUE(Action(ID_FILE_MRU_FILE1)->text().startsWith(QStringLiteral("&1 ")));
    EXPECT_TRUE(Action(ID_FILE_MRU_FILE1)->text().endsWith(QStringLiteral("b.vtr")));
}

TEST_F(CommandsTest, DisplayCodeCommandsMoveTheOneCheckMark) {
    const std::pair<int, int> codes[] = {{ID_VIEW_ASCII, 3},  {ID_VIEW_JIS8, 4},   {ID_VIEW_EBCDIC, 5},
                                         {ID_VIEW_EBCDIK, 6}, {ID_VIEW_BINARY, 0}, {ID_VIEW_DECIMAL, 2},
                                         {ID_VIEW_HEX, 1}};
    for (const auto& [id, value] : codes) {
        Action(id)->trigger();
        m_app->Commands().UpdateAll();
        EXPECT_EQ(m_app->m_viewSetting.ViewText, value);
        for (const auto& [other, otherValue] : codes) {
            EXPECT_EQ(Action(other)->isChecked(), other == id) << id << " then " << other;
        }
    }
    // A display code outside the table checks nothing.
    m_app->m_viewSetting.ViewText = 9;
    m_app->Commands().UpdateAll();
    for (const auto& [id, value] : codes) {
        EXPECT_FALSE(Action(id)->isChecked()) << id;
    }
}

// Each toggle command reaches its own setting and shows it as its check mark; the rule for every value
// is the view's (ViewInteractionTest.DisplayCommandsToggleTheirSetting).
TEST_F(CommandsTest, ToggleCommandsReachTheirSettingAndCheckMark) {
    struct Case {
        int id;
        std::int32_t CViewSetting::*field;
    };
    const Case cases[] = {{ID_VIEW_LINESTATUS, &CViewSetting::LineStatus},
                          {ID_VIEW_NEWSCROLL, &CViewSetting::NewScroll},
                          {ID_VIEW_OVERVIEW, &CViewSetting::Overview},
                          {ID_VIEW_CTS, &CViewSetting::Cts},
                          {ID_VIEW_DTR, &CViewSetting::Dtr},
                          {ID_VIEW_RTX, &CViewSetting::Rtx},
                          {ID_VIEW_DSR, &CViewSetting::Dsr},
                          {ID_VIEW_CDC, &CViewSetting::Cdc}};
    CViewSetting& setting = m_app->m_viewSetting;
    setting.LineStatus = 1;
    for (const Case& c : cases) {
        for (const auto& [before, after] : {std::pair{0, 1}, {1, 0}}) {
            setting.LineStatus = c.field == &CViewSetting::LineStatus ? before : 1;
            setting.*c.field = before;
            Action(c.id)->trigger();
            m_app->Commands().UpdateAll();
            EXPECT_EQ(setting.*c.field, after) << c.id << " from " << before;
            EXPECT_EQ(Action(c.id)->isChecked(), after == 1) << c.id;
        }
    }
}

TEST_F(CommandsTest, LineCommandsAreEnabledOnlyWithLineStatusAndKeepTheirChecks) {
    CViewSetting& setting = m_app->m_viewSetting;
    setting.Dtr = 1;
    for (const int lineStatus : {0, 1, 2}) {
        setting.LineStatus = lineStatus;
        m_app->Commands().UpdateAll();
        for (const int id : {ID_VIEW_CTS, ID_VIEW_DTR, ID_VIEW_RTX, ID_VIEW_DSR, ID_VIEW_CDC}) {
            EXPECT_EQ(Action(id)->isEnabled(), lineStatus != 0) << id;
            EXPECT_EQ(Action(id)->isChecked(), id == ID_VIEW_DTR) << id;
        }
    }
}

TEST_F(CommandsTest, IdleTimeCommandRebuildsRowsWithoutModifying) {
    CVantrelDoc& doc = m_app->Document();
    for (int i = 0; i < 10; ++i) {
        doc.AppendWord(i % 2 == 0 ? (CW_DATA | 0x41u) : (CW_IDLE | 20u));
    }
    doc.SetModifiedFlag(false);
    ASSERT_EQ(doc.PlacedCount(), 10u);
    Action(ID_VIEW_IDLETIME)->trigger();
    m_app->Commands().UpdateAll();
    EXPECT_EQ(m_app->m_viewSetting.IdleTime, 0);
    EXPECT_EQ(doc.PlacedCount(), 5u);
    EXPECT_FALSE(Action(ID_VIEW_IDLETIME)->isChecked());
    Action(ID_VIEW_IDLETIME)->trigger();
    EXPECT_EQ(doc.PlacedCount(), 10u);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CommandsTest, MarkCommandsWorkThroughTheTable) {
    CVantrelDoc& doc = m_app->Document();
    for (int i = 0; i < 40; ++i) {
        doc.AppendWord(CW_DATA | static_cast<CaptureWord>(i));
    }
    doc.SetModifiedFlag(false);
    CVantrelView& view = m_app->View();
    Action(ID_MARK_TOGGLE)->trigger(); // no cursor: nothing
    EXPECT_FALSE(doc.IsModified());
    view.MoveCursor({1, 3}, false);
    Action(ID_MARK_TOGGLE)->trigger();
    EXPECT_TRUE(IsMarked(doc.RawWord(19)));
    EXPECT_TRUE(doc.IsModified());
    view.MoveCursor({-1, -1}, false);
    Action(ID_MARK_NEXT)->trigger();
    EXPECT_EQ(view.Cursor().row, 1);
    EXPECT_EQ(view.Cursor().column, 3);
    view.MoveCursor({2, 7}, false);
    Action(ID_MARK_PREV)->trigger();
    EXPECT_EQ(view.Cursor().row, 1);
    EXPECT_EQ(view.Cursor().column, 3);
    doc.SetModifiedFlag(false);
    Action(ID_MARK_CLEAR)->trigger();
    EXPECT_FALSE(IsMarked(doc.RawWord(19)));
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CommandsTest, BoundHandlersKeepTheMonitoringRule) {
    int runs = 0;
    m_app->Commands().SetHandler(ID_MONITOR_START, [&] {
        ++runs;
        m_app->Monitor().SetMonitoringForTest(true);
    });
    Action(ID_MONITOR_START)->trigger();
    m_app->Commands().UpdateAll();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(Action(ID_MONITOR_START)->isEnabled());
    EXPECT_TRUE(Action(ID_MONITOR_STOP)->isEnabled());
    EXPECT_FALSE(Action(ID_MONITOR_SETTING)->isEnabled());
    // Display options, marks, search and the view settings stay available while monitoring.
    for (const int id : {ID_VIEW_HEX, ID_VIEW_IDLETIME, ID_VIEW_NEWSCROLL, ID_VIEW_SETTING, ID_EDIT_SEARCH,
                         ID_SEARCH_NEXT, ID_MARK_TOGGLE, ID_MARK_CLEAR}) {
        EXPECT_TRUE(Action(id)->isEnabled()) << id;
    }
    m_app->Monitor().SetMonitoringForTest(false);
}

TEST_F(CommandsTest, WindowCannotBeClosedWhileMonitoring) {
    m_app->Monitor().SetMonitoringForTest(true);
    EXPECT_FALSE(Frame().close());
    EXPECT_TRUE(Frame().isVisible());
    m_app->Monitor().SetMonitoringForTest(false);
    EXPECT_TRUE(Frame().close());
}

TEST_F(CommandsTest, TitleNamesTheDocument) {
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("無題[*] - Vantrel Version 1.0.0.0"));
}

} // namespace
