/*
 * Builds one action per command definition and keeps it in a map by id, together with its rules
 * and handler. All actions start disabled, because handlers arrive later through Bind. A triggered
 * action goes through Execute, which asks the guard, runs the handler and then refreshes every
 * command, since a handler may change any condition the rules read. Update is the one place where
 * the enabled and checked states are written.
 */
#include "app/commands/CCommandTable.h"

#include "app/window/ToolbarIcons.h"
#include "command/CommandIds.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <set>
#include <stdexcept>
#include <string>

namespace {

// The texts are marked in the command definitions and looked up here; an empty text stays empty.
QString Translated(const char* text) {
    return *text == '\0' ? QString() : QCoreApplication::translate("Command", text);
}

// Keys per command from the accelerator table, where the first binding of a key wins.
std::map<int, QList<QKeySequence>> KeysByCommand() {
    std::map<int, QList<QKeySequence>> keys;
    std::set<QString> taken;
    for (const Accelerator& accelerator : AcceleratorTable()) {
        const QKeySequence key(QString::fromLatin1(accelerator.key), QKeySequence::PortableText);
        // Keys are compared in their portable spelling, so "ctrl+c" and "Ctrl+C" count as one key.
        // Without this, two actions could carry the same shortcut, which Qt treats as ambiguous
        // and triggers neither.
        if (taken.insert(key.toString(QKeySequence::PortableText)).second) {
            keys[accelerator.id].append(key);
        }
    }
    return keys;
}

// The menu shows the command's first key where its text has the place for it.
QString MenuText(const CommandInfo& info, const QList<QKeySequence>& keys) {
    const QString text = Translated(info.menuText);
    if (keys.isEmpty() || !text.contains(QLatin1String("\t%1"))) {
        return text;
    }
    // "Copy\t%1" with the keys Ctrl+C and Ctrl+Ins becomes "Copy\tCtrl+C"; the second key still
    // works but is not shown.
    return text.arg(keys.first().toString(QKeySequence::PortableText));
}

std::set<int> IdsInMenusOrToolbar() {
    // Begin and end come from two calls, so ToolbarLayout must hand out the same container each
    // time and not a fresh copy.
    std::set<int> ids(ToolbarLayout().begin(), ToolbarLayout().end());
    for (const MenuSpec& menu : MenuLayout()) {
        for (const MenuEntry& entry : menu.entries) {
            ids.insert(entry.id);
            ids.insert(entry.children.begin(), entry.children.end());
        }
    }
    return ids;
}

} // namespace

CCommandTable::CCommandTable(CommandConditions conditions, QObject* parent)
    : QObject(parent), m_conditions(std::move(conditions)) {
    const auto keys = KeysByCommand();
    for (const CommandInfo& info : CommandInfos()) {
        const auto found = keys.find(info.id);
        const QList<QKeySequence> commandKeys = found != keys.end() ? found->second : QList<QKeySequence>();
        auto* action = new QAction(MenuText(info, commandKeys), this);
        action->setData(info.id);
        action->setStatusTip(Translated(info.prompt));
        action->setToolTip(Translated(info.tooltip));
        // Must come before the first Update: Qt ignores setChecked on an action that is not
        // checkable.
        action->setCheckable(info.check.field != nullptr);
        action->setIcon(ToolbarIcon(info.id));
        action->setIconVisibleInMenu(false);
        action->setShortcuts(commandKeys);
        const int id = info.id;
        // Captures the id by value, as `info` ends with the loop pass. Qt flips a checkable action
        // by itself when it is chosen; the refresh at the end of Execute sets the mark back to
        // what the setting says.
        connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
        m_commands[id] = {action, info.enabling, info.check, {}};
    }
    // The rules are not asked yet, as no handler is bound, but the check marks already read the
    // view settings, so the conditions must carry them from the start.
    UpdateAll();
}

CCommandTable::~CCommandTable() = default;

// Throws on an id without a definition and on a second binding, so a wiring mistake shows when the
// program is put together. An empty handler does not count as bound.
void CCommandTable::Bind(int id, Handler handler) {
    const auto found = m_commands.find(id);
    if (found == m_commands.end()) {
        throw std::logic_error("command " + std::to_string(id) + " has no definition");
    }
    if (found->second.handler) {
        throw std::logic_error("command " + std::to_string(id) + " is bound twice");
    }
    SetHandler(id, std::move(handler));
}

std::vector<CheckedCommand> CCommandTable::CommandsChecking(std::int32_t CViewSetting::*field) const {
    std::vector<CheckedCommand> commands;
    for (const auto& [id, command] : m_commands) {
        // Compares pointers to members, so it finds the commands that set this very field, in
        // ascending order of id.
        if (command.check.field == field) {
            commands.push_back({id, command.check.value});
        }
    }
    return commands;
}

// Throws std::out_of_range for an unknown id. Refreshes the command at once: a handler lets its
// rule decide, an empty one disables it.
void CCommandTable::SetHandler(int id, Handler handler) {
    Command& command = m_commands.at(id);
    command.handler = std::move(handler);
    Update(id, command);
}

// Does not look at the enabled state: Qt keeps a disabled action from triggering, but a direct
// call runs the handler all the same. An unknown id returns without any signal.
void CCommandTable::Execute(int id) {
    const auto found = m_commands.find(id);
    if (found == m_commands.end()) {
        return;
    }
    emit executing(id);
    // Copied: a handler may replace its own command's.
    const Handler handler = found->second.handler;
    // A refusal by the guard skips the handler alone; `executed` and the refresh still follow, so
    // listeners see both signals in pairs.
    if (handler && (!m_guard || m_guard())) {
        handler();
    }
    emit executed(id);
    UpdateAll();
}

void CCommandTable::UpdateActions(const QList<QAction*>& actions) {
    for (QAction* action : actions) {
        bool ok = false;
        const int id = action->data().toInt(&ok);
        // Actions without a number in their data, such as separators, and numbers that are no
        // command here are passed over.
        if (const auto found = ok ? m_commands.find(id) : m_commands.end(); found != m_commands.end()) {
            Update(id, found->second);
        }
    }
}

void CCommandTable::UpdateAll() {
    for (auto& [id, command] : m_commands) {
        Update(id, command);
    }
}

QAction* CCommandTable::Action(int id) const {
    const auto found = m_commands.find(id);
    return found == m_commands.end() ? nullptr : found->second.action;
}

bool CCommandTable::HasHandler(int id) const {
    const auto found = m_commands.find(id);
    return found != m_commands.end() && static_cast<bool>(found->second.handler);
}

std::vector<int> CCommandTable::Ids() const {
    std::vector<int> ids;
    ids.reserve(m_commands.size());
    for (const auto& [id, command] : m_commands) {
        ids.push_back(id);
    }
    return ids;
}

std::vector<QAction*> CCommandTable::KeyOnlyActions() const {
    const std::set<int> placed = IdsInMenusOrToolbar();
    std::vector<QAction*> actions;
    for (const auto& [id, command] : m_commands) {
        if (!placed.contains(id) && !command.action->shortcuts().isEmpty()) {
            actions.push_back(command.action);
        }
    }
    return actions;
}

bool CCommandTable::Enabled(int id, const Command& command) const {
    switch (command.enabling) {
    case Enabling::Always:
        return true;
    case Enabling::NotMonitoring:
        return !m_conditions.monitoring();
    case Enabling::WhileMonitoring:
        return m_conditions.monitoring();
    case Enabling::LineStatusShown:
        return m_conditions.lineStatusShown();
    case Enabling::DocumentHasRows:
        return m_conditions.documentHasRows();
    case Enabling::CursorSet:
        return m_conditions.cursorSet();
    case Enabling::RecentFileListed:
        // The recent file commands need consecutive ids, as the distance from the first is the
        // file's index. With 3 files listed, distances 0 to 2 are enabled and 3 is not.
        return !m_conditions.monitoring() && id - ID_FILE_MRU_FILE1 < m_conditions.recentFileCount();
    }
    return false;
}

void CCommandTable::Update(int id, Command& command) {
    // Rules are asked only of bound commands: before the program is whole, a rule may have nothing to read.
    command.action->setEnabled(command.handler && Enabled(id, command));
    if (command.check.field != nullptr) {
        // Commands that share a field behave like radio buttons: with the field at 2, the one
        // whose value is 2 is checked and the others are cleared. setChecked does not emit
        // `triggered`, so this cannot start Execute again.
        command.action->setChecked(m_conditions.viewSetting->*command.check.field == command.check.value);
    }
}
