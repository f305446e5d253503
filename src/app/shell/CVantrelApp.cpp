#include "app/shell/CVantrelApp.h"

#include "app/commands/CCommandTable.h"
#include "app/commands/CExportCommands.h"
#include "app/commands/CFileCommands.h"
#include "app/commands/CJournalRecovery.h"
#include "app/commands/CMonitorSession.h"
#include "app/commands/CNotFoundNotice.h"
#include "app/commands/CQtExportPrompts.h"
#include "app/commands/CRecentFiles.h"
#include "app/commands/CTriggerCommands.h"
#include "app/instance/CHandOverServer.h"
#include "app/instance/CPendingOpens.h"
#include "app/instance/CSingleInstance.h"
#include "app/instance/CSingleInstanceLock.h"
#include "app/instance/HandOverClient.h"
#include "app/instance/InstanceName.h"
#include "app/instance/WindowActivation.h"
#include "app/shell/AppInfo.h"
#include "app/shell/CCommandLine.h"
#include "app/window/CAboutDlg.h"
#include "app/window/CIdleRefresher.h"
#include "app/window/CMainFrame.h"
#include "app/window/CStatusPanes.h"
#include "app/window/ToolbarIcons.h"
#include "app/window/WindowCommands.h"
#include "app/window/WindowPlacement.h"
#include "capture/CSettingsStore.h"
#include "capture/CVantrelDoc.h"
#include "capture/CWordTimes.h"
#include "capture/LostPageGuard.h"
#include "capture/MarkNotes.h"
#include "command/CommandIds.h"
#include "decode/FramesSettingFraming.h"
#include "navigation/CBeeper.h"
#include "navigation/CFindCommands.h"
#include "navigation/CReadCommands.h"
#include "navigation/CSequenceFind.h"
#include "navigation/CViewCommands.h"
#include "navigation/SearchState.h"
#include "view/CDisplayOptions.h"
#include "view/CFramesModel.h"
#include "view/CFramesPane.h"
#include "view/CMarksModel.h"
#include "view/CMarksPane.h"
#include "view/COnFirstShow.h"
#include "view/CPrintCommands.h"
#include "view/CProtocolSuggestion.h"
#include "view/CQtUserPrompts.h"
#include "view/CVantrelView.h"
#include "view/FileName.h"
#include "view/PrintCaptureFile.h"
#include "view/ViewFont.h"
#include "view/overview/CFrameErrorMarkers.h"
#include "view/overview/COverviewStrip.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

namespace {

// Command states follow the program at most this often while it is busy.
constexpr int kIdleRefreshMs = 100;
// What came of a command the user waited for (an export) stays longer than a passing notice.
constexpr int kResultNoticeMs = 10000;

} // namespace

CVantrelApp::CVantrelApp()
    : m_prompts(std::make_unique<CQtUserPrompts>()), m_exportPrompts(std::make_unique<CQtExportPrompts>()) {
    // The resources live in a static library; this keeps the linker from dropping them.
    Q_INIT_RESOURCE(vantrel);
}

CVantrelApp::~CVantrelApp() {
    CloseWindow();
}

void CVantrelApp::CloseWindow() {
    if (m_instance) {
        m_instance->StopListening();
    }
    if (m_frame && m_windowShown) {
        window_placement::Save(*m_frame, window_placement::DefaultPath(ProgramName()));
    }
    m_windowShown = false;
    m_idleRefresher.reset();
    if (m_statusPanes) {
        m_statusPanes->SetJournal(nullptr);
    }
    // The strip (the frame's, while there is one) lets go of what goes before it.
    if (m_frame && m_overview != nullptr) {
        m_overview->SetMarkers(StripMarker::SearchHits, nullptr);
        m_overview->SetMarkers(StripMarker::FrameErrors, nullptr);
        m_overview->SetTimeOf({});
    }
    m_frameErrorMarkers.reset();
    m_searchHits.reset();
    // A reader that is still ending posts to the session's receiver, which appends to the capture the view
    // and the panes observe: it goes first.
    m_triggerCommands.reset();
    m_monitorSession.reset();
    m_exportCommands.reset();
    m_findCommands.reset();
    m_readCommands.reset();
    if (m_marksPane != nullptr) {
        m_frame->removeDockWidget(m_marksPane);
        delete m_marksPane;
        m_marksPane = nullptr;
    }
    m_marksModel.reset();
    m_viewCommands.reset();
    m_notFound.reset();
    m_statusPanes.reset();
    m_printCommands.reset();
    m_frame.reset();
}

void CVantrelApp::SetUserPrompts(std::unique_ptr<IUserPrompts> prompts) {
    m_prompts = std::move(prompts);
}

void CVantrelApp::SetExportPrompts(std::unique_ptr<IExportPrompts> prompts) {
    m_exportPrompts = std::move(prompts);
}

bool CVantrelApp::InitInstance(const CCommandLine& commandLine) {
    InstallFontSubstitutions();
    // One window per box: its lock, socket and journals go by the box's name too.
    const QString instanceName = InstanceName(ProgramName(), commandLine.Device());
    m_instance = std::make_unique<CSingleInstance>(instanceName, *m_prompts);
    if (m_instance->RunsElsewhere()) {
        const QString file =
            commandLine.File().isEmpty() ? QString() : QFileInfo(commandLine.File()).absoluteFilePath();
        m_handedOver = m_instance->HandOver(file, m_activationToken);
        return false;
    }
    m_instance->Listen({[this] { return m_windowShown; },
                        [this] {
                            return m_windowShown && QApplication::activeModalWidget() == nullptr &&
                                   QApplication::activePopupWidget() == nullptr;
                        },
                        [this](const QByteArray& token) { BringWindowToFront(token); },
                        [this](const QString& path) { OpenHandedOverFile(path); }});
    m_recentFiles =
        std::make_unique<CRecentFiles>(CRecentFiles::DefaultPath(ProgramName()), kRecentFileCount);

    // Before the window exists, so that the view starts with the stored font size and columns.
    m_settings.Load();

    m_doc = std::make_unique<CVantrelDoc>(RowLayoutOptions::Of(m_viewSetting));
    // The rules read the view only for commands bound, which happens once the view exists.
    m_commands = std::make_unique<CCommandTable>(CommandConditions{
        [this] { return Monitoring(); }, [this] { return m_viewSetting.LineCommandsEnabled(); },
        [this] { return m_doc->RowCount() > 0; }, [this] { return m_view->Cursor().row >= 0; },
        [this] { return m_recentFiles->Files().size(); }, &m_viewSetting});
    m_fileCommands = std::make_unique<CFileCommands>(*m_doc, *m_prompts, *m_recentFiles);
    // No command works on words that another program cut off the capture's file.
    m_commands->SetGuard([this] { return m_fileCommands->CheckReadable(); });
    m_frame = std::make_unique<CMainFrame>(*m_commands, *m_fileCommands, *m_recentFiles, *m_doc,
                                           [this] { return Monitoring(); });
    if (auto* prompts = dynamic_cast<CQtUserPrompts*>(m_prompts.get())) {
        prompts->SetParent(m_frame.get());
    }
    if (auto* prompts = dynamic_cast<CQtExportPrompts*>(m_exportPrompts.get())) {
        prompts->SetParent(m_frame.get());
    }
    m_fileCommands->SetDocumentChanged([this] {
        m_frame->UpdateRecentFileEntries();
        m_frame->UpdateFrame();
        LoadMarkNotesIfOpened();
    });
    m_displayOptions = std::make_unique<CDisplayOptions>(m_viewSetting, *m_doc);
    m_view = new CVantrelView(m_doc.get(), *m_displayOptions);
    // The overview strip beside the grid's vertical scroll bar.
    auto* central = new QWidget;
    auto* besides = new QHBoxLayout(central);
    besides->setContentsMargins(0, 0, 0, 0);
    besides->setSpacing(0);
    besides->addWidget(m_view);
    m_overview = new COverviewStrip(*m_view);
    besides->addWidget(m_overview);
    m_frame->SetCentralView(central);
    AddFramesPane();
    m_statusPanes = std::make_unique<CStatusPanes>(*m_frame->statusBar(), *m_view, m_monitorSetting);
    const auto notice = [this](const QString& text) { m_statusPanes->ShowNotice(text); };
    m_beeper = std::make_unique<CBeeper>();
    m_notFound = std::make_unique<CNotFoundNotice>(*m_beeper, notice);
    m_viewCommands = std::make_unique<CViewCommands>(*m_view, m_monitorSetting, *m_notFound, *m_prompts);
    m_viewCommands->SetFrames([this] { return &FramesPane().Model(); });
    m_readCommands = std::make_unique<CReadCommands>(*m_view, m_monitorSetting, m_statusPanes->WordTimes(),
                                                     *m_prompts, notice);
    m_findCommands = std::make_unique<CFindCommands>(*m_view, *m_notFound, *m_prompts, notice);
    MarkOnOverview();
    BuildMarksList(notice);
    m_exportCommands = std::make_unique<CExportCommands>(
        *m_doc, m_viewSetting, m_monitorSetting, *m_prompts, *m_exportPrompts,
        [this](const QString& text) { m_statusPanes->ShowNotice(text, kResultNoticeMs); });
    m_exportCommands->SetFraming([this] {
        return m_framesPane != nullptr ? m_framesPane->ChosenFraming()
                                       : FramingOf(m_settings.m_framesSetting);
    });
    // A pane not made yet has no filter typed into it.
    m_exportCommands->SetFilter([this]() -> std::optional<FrameFilter> {
        if (m_framesPane == nullptr) {
            return std::nullopt;
        }
        const FrameFilter& filter = m_framesPane->Model().Filter();
        if (!m_framesPane->ChosenFraming() || filter.Empty()) {
            return std::nullopt;
        }
        return filter;
    });
    m_monitorSession = std::make_unique<CMonitorSession>(*m_doc, m_monitorSetting, instanceName, *m_prompts);
    QObject::connect(m_monitorSession.get(), &CMonitorSession::monitoringChanged, m_frame.get(),
                     [this] { m_frame->UpdateFrame(); });
    QObject::connect(m_monitorSession.get(), &CMonitorSession::monitoringChanged, m_statusPanes.get(),
                     &CStatusPanes::SetMonitoring);
    // A Start with no protocol chosen: the frames pane (made now if it was not yet) looks at the first
    // frames that come.
    QObject::connect(m_monitorSession.get(), &CMonitorSession::monitoringChanged, m_frame.get(),
                     [this](bool monitoring) {
                         if (monitoring) {
                             FramesPane().Suggestion()->Watch(m_doc->Words().size());
                         }
                         if (m_framesPane != nullptr) {
                             m_framesPane->SetMonitoring(monitoring);
                         }
                     });
    m_viewCommands->SetMonitorSettingChanged([this] {
        m_statusPanes->MonitorSettingChanged();
        m_marksModel->TimesChanged();
        m_settings.SaveSoon();
    });
    // Written when they change, not only at a clean end: a crash keeps what was chosen.
    QObject::connect(m_displayOptions.get(), &CDisplayOptions::changed, m_frame.get(),
                     [this] { m_settings.SaveSoon(); });
    // What the last command or search said is stale once the next one is chosen.
    QObject::connect(m_commands.get(), &CCommandTable::executing, m_statusPanes.get(),
                     &CStatusPanes::CommandStarted);
    QObject::connect(m_commands.get(), &CCommandTable::executed, m_statusPanes.get(),
                     &CStatusPanes::CommandEnded);
    m_statusPanes->SetJournal(&m_monitorSession->Journal());
    m_monitorSession->LoadDriver(commandLine.Driver(), commandLine.ProviderSettings());
    m_monitorSession->SetDevice(commandLine.Device());
    m_viewCommands->SetChosenBox(commandLine.Device());
    m_frame->SetDriverText(m_monitorSession->DriverText());
    m_triggerCommands = std::make_unique<CTriggerCommands>(
        *m_doc, *m_view, m_monitorSetting, [this] { return m_monitorSession->Journal().Active(); },
        [this] { m_monitorSession->OnStop(); });
    QObject::connect(m_monitorSession.get(), &CMonitorSession::monitoringChanged, m_triggerCommands.get(),
                     &CTriggerCommands::MonitoringChanged);
    m_printCommands = std::make_unique<CPrintCommands>(*m_doc, m_viewSetting, *m_prompts);
    BindCommands();
    m_fileCommands->SetJournalHooks(
        {[this] { return m_monitorSession && m_monitorSession->Journal().HoldsUnsavedWords(); },
         [this] {
             if (m_monitorSession) {
                 m_monitorSession->ReleaseJournal();
             }
         },
         [this](const QString& path) {
             return m_monitorSession && m_monitorSession->Journal().Directory().Holds(FileNameOf(path));
         }});

    // Before the file of the command line, which then asks whether to save a capture just recovered.
    CJournalRecovery(m_monitorSession->Journal(), *m_fileCommands, *m_prompts).Offer();
    // A file that cannot be opened has been reported; the program starts with an empty document.
    if (!commandLine.File().isEmpty()) {
        m_fileCommands->OpenDocumentFile(commandLine.File());
    }
    m_frame->UpdateFrame();
    window_placement::Restore(*m_frame, window_placement::DefaultPath(ProgramName()));
    m_frame->show();

    m_idleRefresher = std::make_unique<CIdleRefresher>([this] { RefreshWhenIdle(); }, kIdleRefreshMs);
    m_windowShown = true;
    return true;
}

void CVantrelApp::BuildMarksList(const std::function<void(const QString&)>& notice) {
    m_marksModel = std::make_unique<CMarksModel>(*m_doc, [this](std::uint64_t raw) {
        return m_statusPanes->WordTimes().TimeOf(m_doc->Words(), raw,
                                                 LineTiming::FromSetting(m_monitorSetting));
    });
    // A comment is kept beside the capture's file at once; a capture without a file keeps its comments
    // until it is saved.
    const auto save = [this, notice](const std::string& path) {
        if (const FileResult result = SaveMarkNotes(path, m_marksModel->Notes()); !result.ok) {
            notice(
                QCoreApplication::translate("CVantrelApp", "マークのコメントを %1 に保存できませんでした。")
                    .arg(QString::fromStdString(MarkNotesPath(path))));
        }
    };
    QObject::connect(m_marksModel.get(), &CMarksModel::notesEdited, m_frame.get(), [this, save] {
        if (!m_doc->GetPathName().empty()) {
            save(m_doc->GetPathName());
        }
    });
    m_fileCommands->SetSaved([save](const QString& path) { save(FileNameOf(path)); });
}

void CVantrelApp::LoadMarkNotesIfOpened() {
    // Other words altogether took the comments with them; a capture from a file may have its own.
    if (!m_marksModel->HasNotes() && !m_doc->GetPathName().empty()) {
        m_marksModel->SetNotes(LoadMarkNotes(m_doc->GetPathName()));
    }
}

void CVantrelApp::OpenHandedOverFile(const QString& path) {
    BringWindowToFront();
    if (Monitoring()) {
        m_prompts->ShowMessage(nullptr,
                               QCoreApplication::translate(
                                   "CVantrelApp", "モニタ中は %1 を開けません。停止してから開いてください。")
                                   .arg(path),
                               QStringLiteral("Vantrel"), IUserPrompts::Icon::Warning);
        return;
    }
    m_fileCommands->OpenDocumentFile(path);
}

void CVantrelApp::BringWindowToFront(const QByteArray& activationToken) {
    m_frame->setWindowState((m_frame->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_frame->show();
    m_frame->raise();
    // A question the window is waiting for stays in front of it, where the user can answer it.
    QWidget* const front =
        QApplication::activeModalWidget() != nullptr ? QApplication::activeModalWidget() : m_frame.get();
    ActivateWindow(*front, activationToken);
}

int CVantrelApp::ExitInstance() {
    CloseWindow();
    m_settings.Save();
    if (m_instance) {
        m_instance->Release();
    }
    return 0;
}

void CVantrelApp::BindCommands() {
    CCommandTable& table = Commands();
    m_fileCommands->Bind(table);
    m_exportCommands->Bind(table);
    BindWindowCommands(table, *m_frame, *m_printCommands);
    m_viewCommands->Bind(table);
    m_readCommands->Bind(table);
    m_findCommands->Bind(table);
    m_monitorSession->Bind(table);
    m_triggerCommands->Bind(table);
    table.Bind(ID_VIEW_MARKS_LIST, [this] {
        CMarksPane& pane = MarksPane();
        if (pane.isVisible()) {
            pane.hide();
        } else {
            pane.show();
            pane.raise();
        }
    });
}

void CVantrelApp::MarkOnOverview() {
    // The strip marks the hits of the search used last: 検索 (F3) or バイト列の検索 (F4). Those of 検索
    // are counted by a finder of their own, as the window's find counts its sequence.
    m_searchHits = std::make_unique<CSequenceFind>(*m_doc);
    CSequenceFind& finder = m_findCommands->Finder();
    for (CSequenceFind* hits : {m_searchHits.get(), &finder}) {
        QObject::connect(hits, &CSequenceFind::countChanged, m_overview, [this] { m_overview->update(); });
    }
    m_findCommands->SetSearched(
        [this, &finder] { m_overview->SetMarkers(StripMarker::SearchHits, &finder); });
    m_viewCommands->SetSearched([this] {
        const std::vector<std::uint8_t> pattern = BuildPattern(g_searchText, g_searchMode);
        if (pattern.empty() || pattern.size() > kMostSequenceBytes) {
            m_overview->SetMarkers(StripMarker::SearchHits, nullptr);
            return;
        }
        const ByteSequence sequence{pattern, SequenceLane::Either, false};
        if (m_searchHits->Sequence() != sequence) {
            m_searchHits->SetSequence(sequence);
        }
        m_overview->SetMarkers(StripMarker::SearchHits, m_searchHits.get());
    });
    m_overview->SetTimeOf([this](std::uint64_t raw) {
        return m_statusPanes->WordTimes().TimeOf(m_doc->Words(), raw,
                                                 LineTiming::FromSetting(m_monitorSetting));
    });
}

void CVantrelApp::AddFramesPane() {
    auto* dock = new QDockWidget(QCoreApplication::translate("CFramesPane", "フレーム"), m_frame.get());
    dock->setObjectName(QStringLiteral("framesDock"));
    m_framesDock = dock;
    // The pane is made, and goes into its dock, when the dock first shows (or a caller asks for it): a
    // hidden dock lays nothing out and decodes nothing.
    new COnFirstShow(*dock, [dock, this] { dock->setWidget(&FramesPane()); });
    CFramesSetting& setting = m_settings.m_framesSetting;
    const auto area = static_cast<Qt::DockWidgetArea>(setting.FramesArea);
    m_frame->addDockWidget(area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea ||
                                   area == Qt::TopDockWidgetArea
                               ? area
                               : Qt::BottomDockWidgetArea,
                           dock);
    dock->setVisible(CViewSetting::IsOn(setting.FramesShown));
    QObject::connect(dock, &QDockWidget::dockLocationChanged, [this, &setting](Qt::DockWidgetArea where) {
        setting.FramesArea = static_cast<int>(where);
        m_settings.SaveSoon();
    });
    QAction* toggle = dock->toggleViewAction();
    QObject::connect(toggle, &QAction::toggled, [this, &setting](bool shown) {
        setting.FramesShown = shown ? 1 : 0;
        m_settings.SaveSoon();
    });
    toggle->setText(QCoreApplication::translate("CFramesPane", "フレーム一覧(&F)"));
    toggle->setToolTip(QCoreApplication::translate("CFramesPane", "フレーム一覧の表示/非表示"));
    toggle->setIcon(ToolbarIcon(ID_VIEW_FRAMES));
    toggle->setData(static_cast<int>(ID_VIEW_FRAMES));
    if (QMenu* viewMenu = m_frame->Menus().value(2)) {
        viewMenu->addSeparator();
        viewMenu->addAction(toggle);
    }
    m_frame->ToolBar()->addAction(toggle);
}

CMarksPane& CVantrelApp::MarksPane() {
    // The list starts hidden: its dock, table and fonts wait until the user asks for it.
    if (m_marksPane == nullptr) {
        m_marksPane = new CMarksPane(*m_marksModel, m_frame.get());
        m_frame->addDockWidget(Qt::RightDockWidgetArea, m_marksPane);
        m_marksPane->hide();
        QObject::connect(m_marksPane, &CMarksPane::goToWord, m_frame.get(), [this](std::uint64_t raw) {
            m_readCommands->GoToRawWord(raw);
            m_view->setFocus();
        });
    }
    return *m_marksPane;
}

void CVantrelApp::MarkFrameErrors() {
    if (m_overview == nullptr) {
        return;
    }
    CFramesModel& frames = m_framesPane->Model();
    m_frameErrorMarkers = std::make_unique<CFrameErrorMarkers>(frames);
    m_overview->SetMarkers(StripMarker::FrameErrors, m_frameErrorMarkers.get());
    QObject::connect(&frames, &QAbstractItemModel::modelReset, m_overview, [this] {
        m_frameErrorMarkers->Reset();
        m_overview->update();
    });
    QObject::connect(&frames, &CFramesModel::progressChanged, m_overview, [this] { m_overview->update(); });
}

CFramesPane& CVantrelApp::FramesPane() {
    if (m_framesPane == nullptr) {
        m_framesPane = new CFramesPane(m_view, m_framesDock);
        m_framesPane->hide(); // until its dock shows it
        m_framesPane->SetMonitoring(m_monitorSession != nullptr && m_monitorSession->Monitoring());
        CFramesSetting& setting = m_settings.m_framesSetting;
        m_framesPane->SetFraming(FramingOf(setting));
        QObject::connect(m_framesPane, &CFramesPane::framingChanged, [this, &setting] {
            StoreFraming(m_framesPane->ChosenFraming(), setting);
            m_settings.SaveSoon();
        });
        QTabWidget* tabs = m_framesPane->Tabs();
        if (setting.FramesTab >= 0 && setting.FramesTab < tabs->count()) {
            tabs->setCurrentIndex(setting.FramesTab);
        }
        QObject::connect(tabs, &QTabWidget::currentChanged, [this, &setting](int tab) {
            setting.FramesTab = tab;
            m_settings.SaveSoon();
        });
        MarkFrameErrors();
    }
    return *m_framesPane;
}

void CVantrelApp::RefreshWhenIdle() {
    // A page cut off the capture's file was read (painted, most likely) as zeros: the words go, and the
    // user hears of it, once the loop is free for a question.
    if (const std::uint64_t lost = lost_page_guard::LostPages(); lost != m_lostPagesSeen) {
        m_lostPagesSeen = lost;
        QTimer::singleShot(0, m_frame.get(), [this] { m_fileCommands->CheckReadable(); });
    }
    m_commands->UpdateAll();
    m_frame->UpdateFrame();
}

bool CVantrelApp::Monitoring() const {
    return m_monitorSession && m_monitorSession->Monitoring();
}

QString CVantrelApp::ProgramName() const {
    if (!m_programName.isEmpty()) {
        return m_programName;
    }
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}
