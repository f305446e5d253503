/*
 * Starts and stops monitoring and keeps driver, journal, controller and document in step.
 * LoadDriver picks the library beforehand; OnStart then finishes the previous session, begins a
 * journal, lets the document follow it and starts the controller. Monitoring ends through OnStop,
 * whether the user chose it, the journal could not be written or the capture ended by itself.
 * Problems at start and during monitoring go to stderr as well as to the user, while those found
 * in LoadDriver go only to stderr and surface again when a start fails.
 */
#include "app/commands/CMonitorCommands.h"

#include "app/commands/CCommandTable.h"
#include "app/commands/CommandIds.h"
#include "app/commands/OpenFailureMessage.h"
#include "app/shell/PrivatePlaceText.h"
#include "app/shell/TranslatedUserText.h"
#include "capture/CVantrelDoc.h"
#include "device/DriverPath.h"
#include "view/CVantrelView.h"
#include "view/FileErrorText.h"
#include "view/IUserPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

CMonitorCommands::CMonitorCommands(CVantrelView& view, const CMonitorSetting& setting, int& monitoring,
                                   const QString& programName, IUserPrompts& prompts,
                                   std::function<void()> monitoringChanged)
    : m_view(view), m_setting(setting), m_monitoring(monitoring), m_prompts(prompts),
      m_monitoringChanged(std::move(monitoringChanged)),
      m_journal(CJournalDirectory(CJournalDirectory::DefaultPath(), programName.toStdString())) {
    connect(&m_view, &CVantrelView::captureEnded, this, &CMonitorCommands::OnCaptureEnded);
    // The writer's thread reports here through the event queue.
    m_journal.SetFailureHandler([this](int error) {
        // With `this` as context the lambda runs in this object's thread, where prompts may be
        // shown, and Qt drops the call if the object is destroyed first. The error is captured by
        // value, since the writer has moved on by then.
        QMetaObject::invokeMethod(
            this, [this, error] { OnJournalFailed(error); }, Qt::QueuedConnection);
    });
}

CMonitorCommands::~CMonitorCommands() {
    // The capture must have ended before the members it works with, such as the journal, are
    // destroyed.
    m_controller.Stop();
    m_controller.Join();
}

void CMonitorCommands::LoadDriver(const QString& option, const QString& settings) {
    const QString programDir = QCoreApplication::applicationDirPath();
    // Kept as a member because OnStart lists the tried libraries when it explains a failed start.
    m_triedLibraries = DriverCandidates(
        option.toStdString(), programDir.toStdString(),
        QDir::cleanPath(programDir + QStringLiteral("/" VANTREL_LIBDIR_FROM_BINDIR)).toStdString());
    // Cleared first, so a refusal by an earlier library is not blamed on the one loaded now.
    m_settingsError = {};
    // Finding no library is not reported here; the program can run without one, and OnStart tells
    // the user when monitoring is wanted.
    if (!m_link.Binding().LoadFirst(m_triedLibraries)) {
        return;
    }
    // A refusal leaves the library loaded and is remembered, so that OnStart can name it as the
    // cause.
    m_settingsError = m_link.Binding().Configure(settings.toStdString());
    if (m_settingsError.cause != provider::Cause::None) {
        const QString message =
            OpenFailureMessage({}, {StartFailure::Kind::OpenFailed, d2xx::kOk, m_settingsError});
        std::fputs(qPrintable(QStringLiteral("vantrel: ") + message + u'\n'), stderr);
    } else if (const std::string notice = m_link.Binding().Notice(); !notice.empty()) {
        std::fputs(qPrintable(QStringLiteral("vantrel: ") + TranslatedUserText(notice) + u'\n'), stderr);
    }
}

// Takes the best name available: the library's own description, else its file name. For
// /opt/lib/libtap.so without a description that is "libtap.so"; only the default library's name is
// shown as FTDI D2XX.
QString CMonitorCommands::DriverText() const {
    const CDriverBinding& binding = m_link.Binding();
    if (!binding.Loaded()) {
        return tr("ドライバなし");
    }
    const std::string described = binding.Describe();
    if (!described.empty()) {
        return TranslatedUserText(described);
    }
    const QString name = QFileInfo(QString::fromStdString(binding.Path())).fileName();
    return name == QLatin1String(kDefaultDriverLibrary) ? QStringLiteral("FTDI D2XX (%1)").arg(name) : name;
}

void CMonitorCommands::Bind(CCommandTable& table) {
    table.Bind(ID_MONITOR_START, [this] { OnStart(); });
    table.Bind(ID_MONITOR_STOP, [this] { OnStop(); });
}

void CMonitorCommands::OnStart() {
    if (Monitoring()) {
        return;
    }
    // A journal made now starts with the document's words: those of the last session come in first.
    m_controller.Stop();
    m_controller.Join();
    // Comes after the join, when the old session can add nothing more, so the journal made below
    // starts with the complete words.
    m_controller.DeliverPending();
    const QString directory = QString::fromStdString(m_journal.Directory().Path());
    // Stays null when the user agrees to monitor without a journal; the document and the
    // controller are then both given null.
    CCaptureJournal* journal = nullptr;
    if (const DirectoryFault fault = m_journal.Directory().Fault(); fault != DirectoryFault::None) {
        // Another user could read or replace what is written there: the user decides.
        const QString reason = tr("受信データを記録するフォルダー %1 は使えません。\n%2")
                                   .arg(directory, DirectoryFaultText(directory, fault));
        std::fputs(qPrintable(QStringLiteral("vantrel: ") + reason + u'\n'), stderr);
        // Declining returns before the document or the controller has been told of a new session.
        if (!m_prompts.AskMonitorWithoutJournal(reason)) {
            return;
        }
    } else {
        int journalError = 0;
        journal = m_journal.BeginMonitoring(m_view.Document()->Words(), &journalError);
        // Unlike a directory fault, this leaves no choice: monitoring does not start when the
        // directory is usable but the journal cannot be made.
        if (journal == nullptr) {
            const QString message =
                tr("受信データを記録するファイルを %1 に作成できないため、モニタを開始できません。\n%2")
                    .arg(directory, SystemErrorText(journalError));
            std::fputs(qPrintable(QStringLiteral("vantrel: ") + message + u'\n'), stderr);
            m_prompts.ShowMessage(nullptr, message, tr("エラー"), IUserPrompts::Icon::Error);
            return;
        }
    }
    // The words the journal has on the disk are read back from it rather than kept in memory.
    m_view.Document()->FollowJournal(journal != nullptr ? journal->Tail() : nullptr);
    // The state is still "not monitoring" here, so a failed start needs no OnStop and OnStart can
    // simply be called again.
    if (!m_controller.Start(m_setting, &m_view, journal)) {
        CDriverBinding& binding = m_link.Binding();
        DriverState driver{binding.Loaded(), binding.Path(), m_triedLibraries, binding.LastError(),
                           binding.MissingEntries()};
        StartFailure failure = m_link.LastFailure();
        // A library that refused its settings cannot open; that refusal is the cause to tell.
        if (failure.kind == StartFailure::Kind::OpenFailed &&
            m_settingsError.cause != provider::Cause::None) {
            failure.error = m_settingsError;
        }
        const QString message = OpenFailureMessage(driver, failure);
        std::fputs(qPrintable(QStringLiteral("vantrel: ") + message + u'\n'), stderr);
        m_prompts.ShowMessage(nullptr, message, tr("エラー"), IUserPrompts::Icon::Error);
        return;
    }
    // Set only after the controller has started; until then Monitoring() must not report a
    // session.
    SetMonitoring(1);
}

// Does not join, so the user interface is not held up; the next OnStart or the destructor does
// that.
void CMonitorCommands::OnStop() {
    m_controller.Stop();
    SetMonitoring(0);
}

void CMonitorCommands::SetMonitoring(int monitoring) {
    m_monitoring = monitoring;
    // Called on every call, even when the value stays the same, so the callback must cope with
    // repeated reports.
    if (m_monitoringChanged) {
        m_monitoringChanged();
    }
}

void CMonitorCommands::ReleaseJournal() {
    // Detached first, so the controller no longer uses the journal when it is released.
    m_controller.DetachJournal();
    m_journal.Release();
}

void CMonitorCommands::OnJournalFailed(int error) {
    // Also after Stop: the last words may fail to reach the disk, and the user must know the journal is
    // no longer whole.
    if (Monitoring()) {
        // Stopped before the message is shown, so monitoring does not run on while the user reads
        // it.
        OnStop();
    }
    const QString cause = SystemErrorText(error);
    const CCaptureJournal* journal = m_journal.Active();
    // The report arrives through the event queue, so there may be no active journal any more; the
    // path is then empty.
    const QString path = journal != nullptr ? QString::fromStdString(journal->Path()) : QString();
    const QString text = tr("受信データを記録するファイル %1 に書き込めないため、モニタを停止しました。\n"
                            "%2\n"
                            "それまでに受信したデータは保持されています。保存してください。")
                             .arg(path, cause);
    std::fputs(qPrintable(QStringLiteral("vantrel: ") + text + u'\n'), stderr);
    m_prompts.ShowMessage(nullptr, text, tr("エラー"), IUserPrompts::Icon::Error);
}

void CMonitorCommands::OnCaptureEnded(unsigned session, CaptureEnd reason) {
    // Drops a report that came too late: if session 3 ends after session 4 has begun, 3 differs
    // from the current number and the running session goes on. A report that arrives after Stop is
    // ignored too.
    if (!Monitoring() || session != m_controller.Session()) {
        return;
    }
    // Everything received so far is already in the document; monitoring ends as if Stop was chosen.
    OnStop();
    QString text = reason == CaptureEnd::OutOfMemory
                       ? tr("メモリが不足したため、モニタを停止しました。\n"
                            "それまでに受信したデータは保持されています。")
                       : tr("モニタ装置との接続が切れました。モニタを停止しました。\n"
                            "それまでに受信したデータは保持されています。");
    // Our own libraries say what failed (the port or the USB call and the system's words for it).
    if (reason == CaptureEnd::DeviceLost) {
        const std::string detail = m_link.LostError().text;
        // The library may have no words of its own; then the general text stands alone rather than
        // with empty brackets.
        if (!detail.empty()) {
            text = tr("%1\n（%2）").arg(text, TranslatedUserText(detail));
        }
    }
    std::fputs(qPrintable(QStringLiteral("vantrel: ") + text + u'\n'), stderr);
    m_prompts.ShowMessage(nullptr, text, tr("エラー"), IUserPrompts::Icon::Error);
}
