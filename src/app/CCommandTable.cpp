#include "app/CCommandTable.h"

#include "app/ToolbarIcons.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <set>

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
        if (taken.insert(key.toString(QKeySequence::PortableText)).second) {
            keys[accelerator.id].append(key);
        }
    }
    return keys;
}

std::set<int> IdsInMenusOrToolbar() {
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

CCommandTable::CCommandTable(QObject* parent) : QObject(parent) {
    const auto keys = KeysByCommand();
    for (const CommandInfo& info : CommandInfos()) {
        auto* action = new QAction(Translated(info.menuText), this);
        action->setData(info.id);
        action->setStatusTip(Translated(info.prompt));
        action->setToolTip(Translated(info.tooltip));
        action->setCheckable(info.checkable);
        action->setIcon(ToolbarIcon(info.id));
        action->setIconVisibleInMenu(false);
        if (const auto found = keys.find(info.id); found != keys.end()) {
            action->setShortcuts(found->second);
        }
        const int id = info.id;
        connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
        m_commands[id].action = action;
    }
    UpdateAll();
}

CCommandTable::~CCommandTable() = default;

void CCommandTable::SetHandler(int id, Handler handler, StateHandler stateHandler) {
    Command& command = m_commands.at(id);
    command.handler = std::move(handler);
    if (stateHandler) {
        command.stateHandler = std::move(stateHandler);
    }
    Update(command);
}

void CCommandTable::SetStateHandler(int id, StateHandler stateHandler) {
    Command& command = m_commands.at(id);
    command.stateHandler = std::move(stateHandler);
    Update(command);
}

void CCommandTable::Execute(int id) {
    const auto found = m_commands.find(id);
    if (found == m_commands.end()) {
        return;
    }
    // Copied: a handler may rebind its own command.
    const Handler handler = found->second.handler;
    if (handler) {
        handler();
    }
    UpdateAll();
}

void CCommandTable::UpdateActions(const QList<QAction*>& actions) {
    for (QAction* action : actions) {
        bool ok = false;
        const int id = action->data().toInt(&ok);
        if (const auto found = ok ? m_commands.find(id) : m_commands.end(); found != m_commands.end()) {
            Update(found->second);
        }
    }
}

void CCommandTable::UpdateAll() {
    for (auto& [id, command] : m_commands) {
        Update(command);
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

void CCommandTable::Update(Command& command) {
    CommandState state{static_cast<bool>(command.handler), command.action->isChecked()};
    if (command.stateHandler) {
        state.enabled = true;
        command.stateHandler(state);
    }
    command.action->setEnabled(state.enabled);
    if (command.action->isCheckable()) {
        command.action->setChecked(state.checked);
    }
}
