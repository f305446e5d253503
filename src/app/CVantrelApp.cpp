#include "app/CVantrelApp.h"

#include "app/AppInfo.h"
#include "app/CAboutDlg.h"
#include "app/CCommandLine.h"
#include "app/CCommandTable.h"
#include "app/CExportCommands.h"
#include "app/CFileCommands.h"
#include "app/CHandOverServer.h"
#include "app/CIdleRefresher.h"
#include "app/CJournalRecovery.h"
#include "app/CMainFrame.h"
#include "app/CMonitorCommands.h"
#include "app/CNotFoundNotice.h"
#include "app/CPendingOpens.h"
#include "app/CQtExportPrompts.h"
#include "app/CReadCommands.h"
#include "app/CRecentFiles.h"
#include "app/CSingleInstanceLock.h"
#include "app/CStatusPanes.h"
#include "app/CViewCommands.h"
#include "app/CommandIds.h"
#include "app/HandOverClient.h"
#include "app/PrivatePlaceText.h"
#include "app/WindowActivation.h"
#include "capture/CSettingsStore.h"
#include "capture/CVantrelDoc.h"
#include "navigation/CBeeper.h"
#include "view/CPrintCommands.h"
#include "view/CQtUserPrompts.h"
#include "view/CVantrelView.h"
#include "view/FileName.h"
#include "view/PrintCaptureFile.h"
#include "view/ViewFont.h"

#include <QApplication>
#include <QFileInfo>
#include <QStatusBar>
#include <chrono>
#include <cstdio>

namespace {

// Command states follow the program at most this often while it is busy.
constexpr int kIdleRefreshMs = 100;
// A running program holds its lock a moment before it listens; a file is worth waiting that long for.
constexpr std::chrono::milliseconds kHandOverBound = std::chrono::seconds(5);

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
    m_handOverServer.reset();
    m_pendingOpens.reset();
    m_windowShown = false;
    m_idleRefresher.reset();
    if (m_statusPanes) {
        m_statusPanes->SetJournal(nullptr);
    }
    // A reader that is still ending posts to the view: it goes first.
    m_monitorCommands.reset();
    m_exportCommands.reset();
    m_readCommands.reset();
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
    const std::string name = ProgramName().toStdString();
    m_lock = std::make_unique<CSingleInstanceLock>(name);
    const QString socketPath = QString::fromStdString(CSingleInstanceLock::SocketPath(name));
    if (m_lock->Result() == CSingleInstanceLock::Outcome::HeldElsewhere) {
        HandOverToRunningProgram(commandLine, socketPath);
        return false;
    }
    if (m_lock->Result() == CSingleInstanceLock::Outcome::Acquired) {
        ListenForLaterStarts(socketPath);
    }
    if (m_lock->Result() == CSingleInstanceLock::Outcome::Refused) {
        const QString directory = QString::fromStdString(m_lock->Place().directory);
        const QString text =
            QCoreApplication::translate(
                "CVantrelApp", "%1 は使えないため、二重起動を確かめず、後から開いたファイルもこのウィンドウ"
                               "に渡しません。\n%2")
                .arg(directory, DirectoryFaultText(directory, m_lock->Place().fault));
        std::fputs(qPrintable(QStringLiteral("vantrel: ") + text + u'\n'), stderr);
        m_prompts->ShowMessage(nullptr, text, QStringLiteral("Vantrel"), IUserPrompts::Icon::Warning);
    }
    m_recentFiles =
        std::make_unique<CRecentFiles>(CRecentFiles::DefaultPath(ProgramName()), kRecentFileCount);

    // Before the window exists, so that the view starts with the stored font size and columns.
    LoadSettings();

    m_doc = std::make_unique<CVantrelDoc>(m_viewSetting);
    // The rules read the view only for commands bound, which happens once the view exists.
    m_commands = std::make_unique<CCommandTable>(CommandConditions{
        [this] { return Monitoring(); }, [this] { return m_view->LineCommandsEnabled(); },
        [this] { return m_doc->RowCount() > 0; }, [this] { return m_view->Cursor().row >= 0; },
        [this] { return m_recentFiles->Files().size(); }, &m_viewSetting});
    m_fileCommands = std::make_unique<CFileCommands>(*m_doc, *m_prompts, *m_recentFiles);
    m_frame = std::make_unique<CMainFrame>(*m_commands, *m_fileCommands, *m_recentFiles, *m_doc,
                                           [this] { return Monitoring(); });
    if (auto* prompts = dynamic_cast<CQtUserPrompts*>(m_prompts.get())) {
        prompts->SetParent(m_frame.get());
    }
    if (auto* prompts = dynamic_cast<CQtExportPrompts*>(m_exportPrompts.get())) {
        prompts->SetParent(m_frame.get());
    }
    m_fileCommands->SetDocumentChanged([this] {
        m_statusPanes->DocumentReplaced();
        m_frame->UpdateRecentFileEntries();
        m_frame->UpdateFrame();
    });
    m_view = new CVantrelView(m_doc.get(), m_viewSetting);
    m_frame->SetCentralView(m_view);
    m_statusPanes = std::make_unique<CStatusPanes>(*m_frame->statusBar(), *m_view, m_monitorSetting,
                                                   [this] { return Monitoring(); });
    const auto notice = [this](const QString& text) { m_statusPanes->ShowNotice(text); };
    m_beeper = std::make_unique<CBeeper>();
    m_notFound = std::make_unique<CNotFoundNotice>(*m_beeper, notice);
    m_viewCommands = std::make_unique<CViewCommands>(*m_view, m_monitorSetting, *m_notFound, *m_prompts);
    m_readCommands = std::make_unique<CReadCommands>(*m_view, m_monitorSetting, m_statusPanes->WordTimes(),
                                                     *m_prompts, notice);
    m_exportCommands = std::make_unique<CExportCommands>(*m_doc, m_viewSetting, m_monitorSetting, *m_prompts,
                                                         *m_exportPrompts);
    m_monitorCommands =
        std::make_unique<CMonitorCommands>(*m_view, m_monitorSetting, m_monitoring, ProgramName(), *m_prompts,
                                           [this] { m_frame->UpdateFrame(); });
    m_statusPanes->SetJournal(&m_monitorCommands->Journal());
    m_monitorCommands->LoadDriver(commandLine.Driver(), commandLine.ProviderSettings());
    m_frame->SetDriverText(m_monitorCommands->DriverText());
    m_printCommands = std::make_unique<CPrintCommands>(*m_doc, m_viewSetting, *m_prompts);
    BindCommands();
    m_fileCommands->SetJournalHooks(
        {[this] { return m_monitorCommands && m_monitorCommands->Journal().HoldsUnsavedWords(); },
         [this] {
             if (m_monitorCommands) {
                 m_monitorCommands->ReleaseJournal();
             }
         },
         [this](const QString& path) {
             return m_monitorCommands && m_monitorCommands->Journal().Directory().Holds(FileNameOf(path));
         }});

    // Before the file of the command line, which then asks whether to save a capture just recovered.
    CJournalRecovery(m_monitorCommands->Journal(), *m_fileCommands, *m_prompts).Offer();
    // A file that cannot be opened has been reported; the program starts with an empty document.
    if (!commandLine.File().isEmpty()) {
        m_fileCommands->OpenDocumentFile(commandLine.File());
    }
    m_frame->UpdateFrame();
    m_frame->show();

    m_idleRefresher = std::make_unique<CIdleRefresher>([this] { RefreshWhenIdle(); }, kIdleRefreshMs);
    m_windowShown = true;
    return true;
}

void CVantrelApp::HandOverToRunningProgram(const CCommandLine& commandLine, const QString& socketPath) {
    if (!socketPath.isEmpty()) {
        if (!commandLine.File().isEmpty()) {
            const HandOverRequest request{HandOverRequest::Kind::Open,
                                          QFileInfo(commandLine.File()).absoluteFilePath(),
                                          m_activationToken};
            m_handedOver = SendHandOver(socketPath, request, kHandOverBound);
            if (m_handedOver) {
                return;
            }
        } else {
            // The message below still tells the user; the running window only helps by coming forward.
            (void)SendHandOver(socketPath,
                               HandOverRequest{HandOverRequest::Kind::Raise, {}, m_activationToken},
                               std::chrono::milliseconds(0));
        }
    }
    m_prompts->ShowMessage(nullptr, QCoreApplication::translate("CVantrelApp", "すでに起動されています。"),
                           QCoreApplication::translate("CVantrelApp", "メッセージ"),
                           IUserPrompts::Icon::Information);
}

void CVantrelApp::ListenForLaterStarts(const QString& socketPath) {
    if (socketPath.isEmpty()) {
        return;
    }
    m_pendingOpens = std::make_unique<CPendingOpens>(
        [this] {
            return m_windowShown && QApplication::activeModalWidget() == nullptr &&
                   QApplication::activePopupWidget() == nullptr;
        },
        [this](const QString& path) { OpenHandedOverFile(path); });
    m_handOverServer =
        std::make_unique<CHandOverServer>([this](const HandOverRequest& r) { return OnHandOver(r); });
    if (!m_handOverServer->Listen(socketPath)) {
        const QString text = QCoreApplication::translate(
            "CVantrelApp", "%1 を作れないため、後から開いたファイルをこのウィンドウに渡せません。");
        std::fputs(qPrintable(QStringLiteral("vantrel: ") + text.arg(socketPath) + u'\n'), stderr);
    }
}

bool CVantrelApp::OnHandOver(const HandOverRequest& request) {
    if (m_windowShown) {
        BringWindowToFront(request.activationToken);
    }
    return request.kind != HandOverRequest::Kind::Open || m_pendingOpens->Add(request.path);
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
    if (m_settingsLoaded) {
        const CSettingsStore store(CSettingsStore::DefaultPath(), CSettingsStore::CurrentBootId());
        store.Save(m_viewSetting);
        store.Save(m_monitorSetting);
    }
    m_lock.reset();
    return 0;
}

int CVantrelApp::RunPrintJob(const CCommandLine& commandLine) {
    const CSettingsStore store(CSettingsStore::DefaultPath(), CSettingsStore::CurrentBootId());
    store.Load(m_viewSetting);
    store.Load(m_monitorSetting);
    const auto pages = commandLine.Pages();
    QString error;
    const int code = PrintCaptureFile(commandLine.File(), commandLine.PdfOutput(), pages ? pages->first : 0,
                                      pages ? pages->second : 0, m_viewSetting, &error);
    if (code != 0) {
        std::fputs(qPrintable(QStringLiteral("vantrel: ") + error + u'\n'), stderr);
    }
    return code;
}

void CVantrelApp::LoadSettings() {
    const CSettingsStore store(CSettingsStore::DefaultPath(), CSettingsStore::CurrentBootId());
    store.Load(m_viewSetting);
    store.Load(m_monitorSetting);
    m_settingsLoaded = true;
}

void CVantrelApp::BindCommands() {
    CCommandTable& table = Commands();
    table.Bind(ID_FILE_NEW, [this] { m_fileCommands->OnFileNew(); });
    table.Bind(ID_FILE_OPEN, [this] { m_fileCommands->OnFileOpen(); });
    table.Bind(ID_FILE_SAVE, [this] { m_fileCommands->OnFileSave(); });
    table.Bind(ID_FILE_SAVE_AS, [this] { m_fileCommands->OnFileSaveAs(); });
    table.Bind(ID_APP_ABOUT, [this] { OnAppAbout(); });
    table.Bind(ID_APP_EXIT, [this] { m_frame->close(); });
    table.Bind(ID_FILE_EXPORT, [this] { m_exportCommands->OnFileExport(); });
    table.Bind(ID_FILE_PRINT, [this] { m_printCommands->OnFilePrint(m_frame.get()); });
    table.Bind(ID_FILE_PRINT_PREVIEW, [this] { m_printCommands->OnFilePrintPreview(m_frame.get()); });
    table.Bind(ID_FILE_PRINT_SETUP, [this] { m_printCommands->OnFilePrintSetup(m_frame.get()); });
    for (int i = 0; i < kRecentFileCount; ++i) {
        table.Bind(ID_FILE_MRU_FILE1 + i, [this, i] { m_fileCommands->OnOpenRecent(i); });
    }
    m_viewCommands->Bind(table);
    m_readCommands->Bind(table);
    m_monitorCommands->Bind(table);
}

void CVantrelApp::OnAppAbout() {
    CAboutDlg dialog(m_frame.get());
    dialog.exec();
}

void CVantrelApp::RefreshWhenIdle() {
    m_commands->UpdateAll();
    m_frame->UpdateFrame();
    m_statusPanes->Refresh();
}

QString CVantrelApp::ProgramName() const {
    if (!m_programName.isEmpty()) {
        return m_programName;
    }
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}
