#pragma once

#include "app/window/LockKeyState.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <optional>

class CCommandTable;
class CFileCommands;
class CRecentFiles;
class CVantrelDoc;
class QLabel;
class QMenu;
class QToolBar;

// The main window: menus, toolbar and keys from the command table, the status bar with the prompt pane
// and the CAP/NUM/SCRL indicators, the view in the middle. It cannot be closed while monitoring; closing
// offers to save a modified document. Capture files dropped on it are opened.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // All must outlive the window; `monitoring` says whether the program is monitoring.
    CMainFrame(CCommandTable& commands, CFileCommands& fileCommands, const CRecentFiles& recentFiles,
               const CVantrelDoc& doc, std::function<bool()> monitoring);

    // Puts `view` in the middle of the window (the window owns it from then on).
    void SetCentralView(QWidget* view);
    // Brings the title, the close button, the lock-key indicators and the recent-file entries up to date.
    void UpdateFrame();
    void UpdateRecentFileEntries();

    [[nodiscard]] QToolBar* ToolBar() const { return m_toolBar; }
    [[nodiscard]] const QList<QMenu*>& Menus() const { return m_menus; }
    [[nodiscard]] QString MessageText() const;
    [[nodiscard]] QString IndicatorText(int index) const;
    // Where the lock keys' states come from (the keyboard by default); the panes follow at once.
    void SetLockKeySource(std::function<LockKeys()> source);
    // The pane that names the driver in use.
    void SetDriverText(const QString& text);
    [[nodiscard]] QString DriverText() const;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    QMenu* BuildMenu(const QString& title, QWidget* parent);
    void UpdateTitle();
    void UpdateCloseButton();
    void UpdateIndicators();

    CCommandTable& m_commands;
    CFileCommands& m_fileCommands;
    const CRecentFiles& m_recentFiles;
    const CVantrelDoc& m_doc;
    std::function<bool()> m_monitoring;
    QToolBar* m_toolBar = nullptr;
    QList<QMenu*> m_menus;
    QLabel* m_message = nullptr;
    QLabel* m_driver = nullptr;
    std::array<QLabel*, 3> m_indicators{};
    std::function<LockKeys()> m_lockKeySource = QueryLockKeys;
    std::optional<LockKeys> m_lockKeys;
    bool m_closeBlocked = false;
    bool m_painted = false;
};
