#pragma once

#include "app/shell/CAppSettings.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class CCommandLine;
class CCommandTable;
class CDisplayOptions;
class CExportCommands;
class CFileCommands;
class CFindCommands;
class CMarksModel;
class CMarksPane;
class CIdleRefresher;
class CMonitorSession;
class CTriggerCommands;
class CPrintCommands;
class CFrameErrorMarkers;
class CSequenceFind;
class CFramesPane;
class QDockWidget;
class COverviewStrip;
class CVantrelView;
class CViewCommands;
class CBeeper;
class CMainFrame;
class CNotFoundNotice;
class CReadCommands;
class CRecentFiles;
class CStatusPanes;
class CSingleInstance;
class CVantrelDoc;
class IExportPrompts;
class IUserPrompts;
class QWidget;

// The one application object. It only assembles: the settings (CAppSettings), the single instance
// (CSingleInstance), the document, the window and the commands, which each do their own job; and it
// starts and ends them in order.
class CVantrelApp {
public:
    CVantrelApp();
    CVantrelApp(const CVantrelApp&) = delete;
    CVantrelApp& operator=(const CVantrelApp&) = delete;
    ~CVantrelApp();

    // Loaded by InitInstance (or by the caller, for a batch job), saved by ExitInstance.
    [[nodiscard]] CAppSettings& Settings() { return m_settings; }

private:
    CAppSettings m_settings;

public:
    // The records of m_settings.
    CViewSetting& m_viewSetting = m_settings.m_viewSetting;
    CMonitorSetting& m_monitorSetting = m_settings.m_monitorSetting;
    // The monitor session's state: false before the window exists and after it has gone.
    [[nodiscard]] bool Monitoring() const;

    // Before InitInstance: the messages and questions to the user (default: real dialogs).
    void SetUserPrompts(std::unique_ptr<IUserPrompts> prompts);
    // Before InitInstance: the questions of the export command (default: real dialogs).
    void SetExportPrompts(std::unique_ptr<IExportPrompts> prompts);
    // Before InitInstance: the name that the single-instance lock, the recent-file profile and the
    // journals use (default: the executable's base name).
    void SetProgramName(QString name) { m_programName = std::move(name); }
    // Before InitInstance: the token this start was given to take the focus with (LaunchActivationToken),
    // passed on to the running program when this start hands over to it.
    void SetActivationToken(QByteArray token) { m_activationToken = std::move(token); }

    // Refuses a second instance (handing its file, if any, to the running one), loads the settings,
    // builds the window and opens the file named on the command line. False: the program ends
    // (ExitInstance still runs).
    bool InitInstance(const CCommandLine& commandLine);
    // After a refused start: whether the running program took the file named on the command line, so
    // that this start ends without failure.
    [[nodiscard]] bool HandedOver() const { return m_handedOver; }
    // Closes the window and saves the settings, but only those of a run that loaded them, so that a
    // refused start never overwrites the running instance's values. Returns the exit code.
    int ExitInstance();

    // Parts of the running program, valid from an InitInstance that returned true until ExitInstance.
    [[nodiscard]] CMainFrame* MainFrame() const { return m_frame.get(); }
    [[nodiscard]] CVantrelDoc& Document() const { return *m_doc; }
    [[nodiscard]] CCommandTable& Commands() const { return *m_commands; }
    [[nodiscard]] CFileCommands& FileCommands() const { return *m_fileCommands; }
    [[nodiscard]] CRecentFiles& RecentFiles() const { return *m_recentFiles; }
    [[nodiscard]] CVantrelView& View() const { return *m_view; }
    [[nodiscard]] COverviewStrip& Overview() const { return *m_overview; }
    [[nodiscard]] CMonitorSession& Monitor() const { return *m_monitorSession; }
    [[nodiscard]] CTriggerCommands& Triggers() const { return *m_triggerCommands; }
    [[nodiscard]] CStatusPanes& StatusPanes() const { return *m_statusPanes; }
    [[nodiscard]] CReadCommands& ReadCommands() const { return *m_readCommands; }
    [[nodiscard]] CFindCommands& FindCommands() const { return *m_findCommands; }
    // Made when first asked for or shown.
    [[nodiscard]] CMarksPane& MarksPane();
    [[nodiscard]] CFramesPane& FramesPane();

private:
    // The name that the single-instance lock, the recent-file profile and the journals use.
    [[nodiscard]] QString ProgramName() const;
    // A file from a later start, opened as Open opens it; refused with a message while monitoring.
    void OpenHandedOverFile(const QString& path);
    // With the token of the later start that asked for it, if it had one.
    void BringWindowToFront(const QByteArray& activationToken = {});
    // Ends monitoring's reader, the commands and the window, in that order.
    void CloseWindow();
    void BindCommands();
    // The marks list: its model, its dock (hidden at first) and the comments' file beside the capture.
    void BuildMarksList(const std::function<void(const QString&)>& notice);
    // After a document change: the comments of a capture just opened from a file.
    void LoadMarkNotesIfOpened();
    // The frames pane in a dock under the grid, hidden at first, shown by its command of the View menu.
    void AddFramesPane();
    // The search hits and the times on the overview strip.
    void MarkOnOverview();
    // The frames with an error on the overview strip, once the frames pane is made.
    void MarkFrameErrors();
    void RefreshWhenIdle();

    bool m_handedOver = false;
    bool m_windowShown = false;
    std::uint64_t m_lostPagesSeen = 0; // lost_page_guard::LostPages() when last looked at
    QString m_programName;
    QByteArray m_activationToken;
    std::unique_ptr<IUserPrompts> m_prompts;
    std::unique_ptr<IExportPrompts> m_exportPrompts;
    std::unique_ptr<CSingleInstance> m_instance;
    std::unique_ptr<CRecentFiles> m_recentFiles;
    std::unique_ptr<CVantrelDoc> m_doc;
    std::unique_ptr<CDisplayOptions> m_displayOptions; // outlives the view
    std::unique_ptr<CCommandTable> m_commands;
    std::unique_ptr<CFileCommands> m_fileCommands;
    std::unique_ptr<CMainFrame> m_frame;
    CVantrelView* m_view = nullptr;       // owned by the frame
    QDockWidget* m_framesDock = nullptr;  // owned by the frame
    CFramesPane* m_framesPane = nullptr;  // owned by its dock; null until first asked for
    COverviewStrip* m_overview = nullptr; // owned by the frame
    std::unique_ptr<CBeeper> m_beeper;
    std::unique_ptr<CViewCommands> m_viewCommands;
    std::unique_ptr<CMonitorSession> m_monitorSession;
    std::unique_ptr<CTriggerCommands> m_triggerCommands;
    std::unique_ptr<CPrintCommands> m_printCommands;
    std::unique_ptr<CIdleRefresher> m_idleRefresher;
    std::unique_ptr<CStatusPanes> m_statusPanes;
    std::unique_ptr<CNotFoundNotice> m_notFound;
    std::unique_ptr<CReadCommands> m_readCommands;
    std::unique_ptr<CExportCommands> m_exportCommands;
    std::unique_ptr<CFindCommands> m_findCommands;
    std::unique_ptr<CFrameErrorMarkers> m_frameErrorMarkers; // the strip's, set and unset with it
    std::unique_ptr<CSequenceFind> m_searchHits;             // the hits of 検索 on the strip
    std::unique_ptr<CMarksModel> m_marksModel;               // outlives the pane
    CMarksPane* m_marksPane = nullptr;                       // a child of the frame
};
