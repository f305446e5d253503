#pragma once

#include "app/CommandDefs.h"

#include <QObject>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QWidget;

// What a state handler decides for one command.
struct CommandState {
    bool enabled = true;
    bool checked = false;
};

// Every command of the program: one QAction per id (text, keys, prompt, tooltip, icon), the handler
// run when the command is chosen and the state handler that sets its check mark and enabled state.
// Menus, the toolbar and the keys all share the command's action. A command with neither handler nor
// state handler is shown disabled; one whose handler is bound later does nothing until then.
class CCommandTable : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;
    using StateHandler = std::function<void(CommandState&)>;

    explicit CCommandTable(QObject* parent = nullptr);
    CCommandTable(const CCommandTable&) = delete;
    CCommandTable& operator=(const CCommandTable&) = delete;
    ~CCommandTable() override;

    // Binds the command's handler. A state handler given here replaces the current one; an empty one
    // keeps it (so the monitoring-flag rules stay when a layer binds only the action).
    void SetHandler(int id, Handler handler, StateHandler stateHandler = {});
    void SetStateHandler(int id, StateHandler stateHandler);

    // Runs the handler (if any), then brings every command's state up to date.
    void Execute(int id);
    // Runs the state handlers of the given actions (a menu that opens) or of all commands.
    void UpdateActions(const QList<QAction*>& actions);
    void UpdateAll();

    [[nodiscard]] QAction* Action(int id) const;
    [[nodiscard]] bool Contains(int id) const { return m_commands.contains(id); }
    [[nodiscard]] bool HasHandler(int id) const;
    [[nodiscard]] std::vector<int> Ids() const;
    // The actions that only carry keys (no menu item, no button) must live on a window to be heard.
    [[nodiscard]] std::vector<QAction*> KeyOnlyActions() const;

private:
    struct Command {
        QAction* action = nullptr;
        Handler handler;
        StateHandler stateHandler;
    };
    void Update(Command& command);

    std::map<int, Command> m_commands;
};
