#pragma once

#include "app/commands/CommandDefs.h"
#include "command/ICommandBinder.h"

#include <QObject>
#include <functional>
#include <map>
#include <vector>

class QAction;

// The program's state that the commands' enabling rules and check marks read, asked at every update.
struct CommandConditions {
    std::function<bool()> monitoring;
    std::function<bool()> lineStatusShown;
    std::function<bool()> documentHasRows;
    std::function<bool()> cursorSet;
    std::function<qsizetype()> recentFileCount;
    const CViewSetting* viewSetting = nullptr; // the check marks' settings; must outlive the table
};

// Every command of the program: one QAction per id (text, keys, prompt, tooltip, icon) and the handler
// run when the command is chosen. Whether a command is enabled and checked follows its definition
// (CommandDefs.h) and the conditions; a command without a handler is shown disabled. Menus, the toolbar
// and the keys all share the command's action. The layers below bind their commands through the
// binder interface.
class CCommandTable : public QObject, public ICommandBinder {
    Q_OBJECT
public:
    explicit CCommandTable(CommandConditions conditions, QObject* parent = nullptr);
    CCommandTable(const CCommandTable&) = delete;
    CCommandTable& operator=(const CCommandTable&) = delete;
    ~CCommandTable() override;

    void Bind(int id, Handler handler) override;
    [[nodiscard]] std::vector<CheckedCommand>
    CommandsChecking(std::int32_t CViewSetting::*field) const override;
    // Stands in for the handler of a command already bound (tests); its rules stay.
    void SetHandler(int id, Handler handler);

    // Asked before every handler runs; the handler runs only when it says yes.
    void SetGuard(std::function<bool()> guard) { m_guard = std::move(guard); }
    // Announces the command (executing), runs the handler (if any, and if the guard agrees), announces
    // its end (executed), then brings every command's state up to date.
    void Execute(int id);
    // Brings the given actions (a menu that opens) or all commands up to date.
    void UpdateActions(const QList<QAction*>& actions);
    void UpdateAll();

    [[nodiscard]] QAction* Action(int id) const;
    [[nodiscard]] bool HasHandler(int id) const;
    [[nodiscard]] std::vector<int> Ids() const;
    // The actions that only carry keys (no menu item, no button) must live on a window to be heard.
    [[nodiscard]] std::vector<QAction*> KeyOnlyActions() const;

signals:
    // A command was chosen and its handler is about to run: what was said about the last one is stale.
    void executing(int id);
    // The handler chosen with `executing` has returned (or did not run).
    void executed(int id);

private:
    struct Command {
        QAction* action = nullptr;
        Enabling enabling = Enabling::Always;
        CheckRule check;
        Handler handler;
    };
    [[nodiscard]] bool Enabled(int id, const Command& command) const;
    void Update(int id, Command& command);

    CommandConditions m_conditions;
    std::map<int, Command> m_commands;
    std::function<bool()> m_guard;
};
