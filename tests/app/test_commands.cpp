#include "AppFixture.h"
#include "app/CCommandTable.h"
#include "app/CMainFrame.h"
#include "app/CRecentFiles.h"
#include "app/CommandIds.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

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
         {"新規作成\tCtrl+N", "開く...\tCtrl+O", "上書き保存\tCtrl+S", "名前を付けて保存(&A)...", "-",
          "印刷...\tCtrl+P", "印刷プレビュー(&V)", "プリンタの設定(&R)...", "-", "最近使ったファイル", "-",
          "アプリケーションの終了(&X)"}},
        {"編集(&E)",
         {"検索\tCtrl+F", "上候補\tShift+F3", "下候補\tF3", "-", "マーク設定/解除\tCtrl+B",
          "前のマーク\tShift+F6", "次のマーク\tF6", "すべてのマーク解除"}},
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
          "-",
          "表示設定"}},
        {"モニタ(&M)", {"開始", "停止", "-", "モニタ設定"}},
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
        {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
         ID_FILE_PRINT_SETUP, ID_FILE_MRU_FILE1, ID_APP_EXIT},
        {32775, 32779, 32780, 32785, 32786, 32787, 32788},
        {32811, 32856, 32858, 32860, 32812, 32813, 32814, 32815, 32816, 32822, 32828},
        {32823, 32824, 32825},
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
        {ID_EDIT_CUT, {"Shift+Del", "Ctrl+X"}},
        {ID_EDIT_PASTE, {"Ctrl+V", "Shift+Ins"}},
        {ID_EDIT_UNDO, {"Alt+Backspace", "Ctrl+Z"}},
        // Ctrl+C belongs to copy, which comes first.
        {ID_FILE_CLOSE, {}},
        {ID_MARK_CLEAR, {}},
        {ID_FILE_SAVE_AS, {}},
        {ID_MONITOR_START, {}},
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
    }
}

TEST_F(CommandsTest, KeyOnlyCommandsAreHeardByTheWindow) {
    for (const int id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO}) {
        EXPECT_TRUE(Frame().actions().contains(Action(id))) << id;
        EXPECT_FALSE(m_app->Commands().HasHandler(id)) << id;
    }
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

TEST_F(CommandsTest, IndicatorsAreUnlitOffscreen) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Frame().IndicatorText(i).isEmpty());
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
        {32823, 32824, 32825},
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
    const std::vector<int> idleOnly{
        ID_MONITOR_START,    ID_MONITOR_SETTING, ID_FILE_NEW,   ID_FILE_OPEN,
        ID_FILE_SAVE,        ID_FILE_SAVE_AS,    ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
        ID_FILE_PRINT_SETUP, ID_APP_ABOUT,       ID_APP_EXIT};
    for (const int monitoring : {0, 1, 0}) {
        m_app->m_monitoring = monitoring;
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
        m_app->m_monitoring = monitoring;
        m_app->Commands().UpdateAll();
        EXPECT_EQ(Action(ID_FILE_MRU_FILE1)->isEnabled(), monitoring == 0);
        EXPECT_EQ(Action(ID_FILE_MRU_FILE1 + 1)->isEnabled(), monitoring == 0);
        EXPECT_FALSE(Action(ID_FILE_MRU_FILE1 + 2)->isVisible());
    }
    EXPECT_TRUE(Action(ID_FILE_MRU_FILE1)->text().startsWith(QStringLiteral("&1 ")));
    EXPECT_TRUE(Action(ID_FILE_MRU_FILE1)->text().endsWith(QStringLiteral("b.vtr")));
}

TEST_F(CommandsTest, HandlersBoundLaterRunAndKeepTheMonitoringRule) {
    EXPECT_FALSE(Action(ID_VIEW_HEX)->isEnabled());
    int runs = 0;
    m_app->Commands().SetHandler(
        ID_VIEW_HEX, [&] { ++runs; }, [](CommandState& state) { state.checked = true; });
    Action(ID_VIEW_HEX)->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Action(ID_VIEW_HEX)->isEnabled());
    EXPECT_TRUE(Action(ID_VIEW_HEX)->isChecked());

    m_app->Commands().SetHandler(ID_MONITOR_START, [&] { m_app->m_monitoring = 1; });
    Action(ID_MONITOR_START)->trigger();
    EXPECT_FALSE(Action(ID_MONITOR_START)->isEnabled());
    EXPECT_TRUE(Action(ID_MONITOR_STOP)->isEnabled());
    m_app->m_monitoring = 0;
}

TEST_F(CommandsTest, WindowCannotBeClosedWhileMonitoring) {
    m_app->m_monitoring = 1;
    EXPECT_FALSE(Frame().close());
    EXPECT_TRUE(Frame().isVisible());
    m_app->m_monitoring = 0;
    EXPECT_TRUE(Frame().close());
}

TEST_F(CommandsTest, TitleNamesTheDocument) {
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("無題[*] - Vantrel Version 1.0.0.0"));
}

} // namespace
