// The command definitions against the menus, toolbar and key table, and the command table's rules:
// one handler per command, enabling and check marks from the definitions.
#include "AppFixture.h"
#include "app/commands/CCommandTable.h"
#include "command/CommandIds.h"

#include <QAction>
#include <QKeySequence>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

namespace {

std::vector<int> IdsInMenus() {
    std::vector<int> ids;
    for (const MenuSpec& menu : MenuLayout()) {
        for (const MenuEntry& entry : menu.entries) {
            if (entry.id != kSeparator) {
                ids.push_back(entry.id);
            }
            ids.insert(ids.end(), entry.children.begin(), entry.children.end());
        }
    }
    return ids;
}

// The state the rules read, set by each case.
struct Conditions {
    bool monitoring = false;
    bool lineStatusShown = false;
    bool hasRows = false;
    bool cursorSet = false;
    qsizetype recentFiles = 0;
    CViewSetting setting;

    CommandConditions Queries() {
        return {[this] { return monitoring; }, [this] { return lineStatusShown; }, [this] { return hasRows; },
                [this] { return cursorSet; },  [this] { return recentFiles; },     &setting};
    }
};

TEST(CommandDefinitions, EveryPlacedOrKeyedCommandIsDefinedOnce) {
    std::set<int> defined;
    for (const CommandInfo& info : CommandInfos()) {
        EXPECT_TRUE(defined.insert(info.id).second) << "defined twice: " << info.id;
    }
    std::vector<int> used = IdsInMenus();
    for (const int id : ToolbarLayout()) {
        if (id != kSeparator) {
            used.push_back(id);
        }
    }
    for (const Accelerator& accelerator : AcceleratorTable()) {
        used.push_back(accelerator.id);
    }
    for (const int id : used) {
        EXPECT_TRUE(defined.contains(id)) << id;
    }
}

TEST(CommandDefinitions, MenusShowTheKeyOfTheKeyTable) {
    Conditions conditions;
    const CCommandTable table(conditions.Queries());
    for (const CommandInfo& info : CommandInfos()) {
        // Only the key table writes a key: a text marks where the menu shows it.
        const QString written = QString::fromUtf8(info.menuText);
        const qsizetype tab = written.indexOf(u'\t');
        EXPECT_TRUE(tab < 0 || written.mid(tab) == QStringLiteral("\t%1")) << info.id;
    }
    for (const int id : IdsInMenus()) {
        const QAction* action = table.Action(id);
        const QList<QKeySequence> keys = action->shortcuts();
        const QStringList parts = action->text().split(u'\t');
        if (keys.isEmpty()) {
            EXPECT_EQ(parts.size(), 1)
                << id << " shows a key it does not have: " << action->text().toStdString();
        } else {
            ASSERT_EQ(parts.size(), 2) << id << " hides its key " << keys[0].toString().toStdString();
            EXPECT_EQ(parts[1], keys[0].toString(QKeySequence::PortableText)) << id;
        }
    }
}

TEST(CommandTable, BindsEachCommandOnce) {
    Conditions conditions;
    CCommandTable table(conditions.Queries());
    int runs = 0;
    table.Bind(ID_MARK_CLEAR, [&] { ++runs; });
    EXPECT_THROW(table.Bind(ID_MARK_CLEAR, [] {}), std::logic_error);
    EXPECT_THROW(table.Bind(12345, [] {}), std::logic_error);
    table.Execute(ID_MARK_CLEAR);
    EXPECT_EQ(runs, 1);
}

TEST(CommandTable, EnablingAndCheckMarksFollowTheDefinitions) {
    struct Case {
        const char* name;
        void (*set)(Conditions&);
        std::vector<int> enabled;
        std::vector<int> disabled;
    };
    const std::vector<int> idle{ID_FILE_NEW,         ID_FILE_OPEN,       ID_FILE_SAVE,    ID_FILE_SAVE_AS,
                                ID_FILE_EXPORT,      ID_FILE_PRINT,      ID_APP_ABOUT,    ID_APP_EXIT,
                                ID_FILE_PRINT_SETUP, ID_MONITOR_SETTING, ID_MONITOR_START};
    const std::vector<int> always{ID_VIEW_HEX,    ID_VIEW_IDLETIME, ID_VIEW_SETTING, ID_EDIT_SEARCH,
                                  ID_SEARCH_NEXT, ID_MARK_TOGGLE,   ID_MARK_CLEAR};
    const auto join = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"at rest",
         [](Conditions&) {},
         join(join(idle, always), {}),
         {ID_MONITOR_STOP, ID_VIEW_CTS, ID_EDIT_GOTO, ID_EDIT_COPY, ID_FILE_MRU_FILE1}},
        {"monitoring", [](Conditions& c) { c.monitoring = true; }, join(always, {ID_MONITOR_STOP}), idle},
        {"line status",
         [](Conditions& c) { c.lineStatusShown = true; },
         {ID_VIEW_CTS, ID_VIEW_DTR, ID_VIEW_RTX, ID_VIEW_DSR, ID_VIEW_CDC},
         {}},
        {"rows and cursor",
         [](Conditions& c) {
             c.hasRows = true;
             c.cursorSet = true;
         },
         {ID_EDIT_GOTO, ID_EDIT_COPY},
         {}},
        {"two recent files",
         [](Conditions& c) { c.recentFiles = 2; },
         {ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 1},
         {ID_FILE_MRU_FILE1 + 2, ID_FILE_MRU_FILE1 + 3}},
        {"recent files while monitoring",
         [](Conditions& c) {
             c.recentFiles = 4;
             c.monitoring = true;
         },
         {},
         {ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 3}},
    };
    for (const Case& c : cases) {
        Conditions conditions;
        c.set(conditions);
        CCommandTable table(conditions.Queries());
        for (const int id : table.Ids()) {
            table.Bind(id, [] {});
        }
        for (const int id : c.enabled) {
            EXPECT_TRUE(table.Action(id)->isEnabled()) << c.name << ": " << id;
        }
        for (const int id : c.disabled) {
            EXPECT_FALSE(table.Action(id)->isEnabled()) << c.name << ": " << id;
        }
    }
    // A command without a handler stays disabled whatever its rule says.
    Conditions conditions;
    CCommandTable table(conditions.Queries());
    EXPECT_FALSE(table.Action(ID_FILE_NEW)->isEnabled());

    conditions.setting.ViewText = 4;
    conditions.setting.Dtr = 1;
    conditions.setting.IdleTime = 2; // on/off settings check only for 1
    table.UpdateAll();
    for (const auto& [id, checked] : std::vector<std::pair<int, bool>>{{ID_VIEW_JIS8, true},
                                                                       {ID_VIEW_HEX, false},
                                                                       {ID_VIEW_DTR, true},
                                                                       {ID_VIEW_CTS, false},
                                                                       {ID_VIEW_IDLETIME, false}}) {
        EXPECT_EQ(table.Action(id)->isChecked(), checked) << id;
    }
}

// What the binder tells the layers below about check marks: each command checks under the value it is
// reported with, and a setting no command shows has no commands.
TEST(CommandTable, ReportsTheCommandsThatCheckASetting) {
    Conditions conditions;
    CCommandTable table(conditions.Queries());
    for (const int id : table.Ids()) {
        table.Bind(id, [] {});
    }
    const std::vector<CheckedCommand> codes = table.CommandsChecking(&CViewSetting::ViewText);
    ASSERT_FALSE(codes.empty());
    for (const CheckedCommand& command : codes) {
        conditions.setting.ViewText = command.value;
        table.UpdateAll();
        for (const CheckedCommand& other : codes) {
            EXPECT_EQ(table.Action(other.id)->isChecked(), other.id == command.id)
                << command.id << " " << other.id;
        }
    }
    const std::vector<CheckedCommand> idle = table.CommandsChecking(&CViewSetting::IdleTime);
    ASSERT_EQ(idle.size(), 1U);
    EXPECT_EQ(idle[0].id, ID_VIEW_IDLETIME);
    EXPECT_EQ(idle[0].value, 1);
    EXPECT_TRUE(table.CommandsChecking(&CViewSetting::Cols).empty());
}

class BoundCommandsTest : public AppFixture {};

TEST_F(BoundCommandsTest, EveryCommandInAMenuOrOnTheToolbarHasItsHandler) {
    ASSERT_TRUE(Start());
    std::vector<int> placed = IdsInMenus();
    placed.insert(placed.end(), ToolbarLayout().begin(), ToolbarLayout().end());
    for (const int id : placed) {
        if (id != kSeparator) {
            EXPECT_TRUE(m_app->Commands().HasHandler(id)) << id;
        }
    }
}

} // namespace
