#include "app/commands/CMonitorSession.h"

#include "app/commands/CCommandTable.h"
#include "app/commands/OpenFailureMessage.h"
#include "app/shell/PrivatePlaceText.h"
#include "app/shell/TranslatedUserText.h"
#include "capture/CVantrelDoc.h"
#include "command/CommandIds.h"
#include "device/DriverPath.h"
#include "view/FileErrorText.h"
#include "view/IUserPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <malloc.h>

CMonitorSession::CMonitorSession(CVantrelDoc& doc, const CMonitorSetting& setting, const QString& programName,
                                 IUserPrompts& prompts)
    : m_doc(doc), m_setting(setting), m_prompts(prompts),
      m_journal(CJournalDirectory(CJournalDirectory::DefaultPath(), programName.toStdString())),
      m_borrowing(doc) {
    connect(&m_receiver, &CCaptureReceiver::captureEnded, this, &CMonitorSession::OnCaptureEnded);
    // The writer's thread reports here through the event queue.
    m_journal.SetFailureHandler([this](int error) {
        QMetaObject::invokeMethod(
            this, [this, error] { OnJournalFailed(error); }, Qt::QueuedConnection);
    });
    m_borrowTick.setInterval(kBorrowInterval);
    connect(&m_borrowTick, &QTimer::timeout, this, &CMonitorSession::OnBorrowTick);
}

CMonitorSession::~CMonitorSession() {
    m_controller.Stop();
    m_controller.Join();
}

void CMonitorSession::LoadDriver(const QString& option, const QString& settings) {
    const QString programDir = QCoreApplication::applicationDirPath();
    m_triedLibraries = DriverCandidates(
        option.toStdString(), programDir.toStdString(),
        QDir::cleanPath(programDir + QStringLiteral("/" VANTREL_LIBDIR_FROM_BINDIR)).toStdString());
    m_settingsError = {};
    if (!m_link.Binding().LoadFirst(m_triedLibraries)) {
        return;
    }
    m_settingsError = m_link.Binding().Configure(settings.toStdString());
    if (m_settingsError.cause != provider::Cause::None) {
        const QString message =
            OpenFailureMessage({true, m_link.Binding().Path(), {}, {}, {}},
                               {StartFailure::Kind::OpenFailed, d2xx::kOk, m_settingsError});
        std::fputs(qPrintable(QStringLiteral("vantrel: ") + message + u'\n'), stderr);
    } else if (const std::string notice = m_link.Binding().Notice(); !notice.empty()) {
        std::fputs(qPrintable(QStringLiteral("vantrel: ") + TranslatedUserText(notice) + u'\n'), stderr);
    }
}

QString CMonitorSession::DriverText() const {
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

void CMonitorSession::Bind(CCommandTable& table) {
    table.Bind(ID_MONITOR_START, [this] { OnStart(); });
    table.Bind(ID_MONITOR_STOP, [this] { OnStop(); });
}

void CMonitorSession::OnStart() {
    if (Monitoring()) {
        return;
    }
    // A journal made now starts with the document's words: those of the last session come in first.
    m_controller.Stop();
    m_controller.Join();
    m_controller.DeliverPending();
    const QString directory = QString::fromStdString(m_journal.Directory().Path());
    CCaptureJournal* journal = nullptr;
    if (const DirectoryFault fault = m_journal.Directory().Fault(); fault != DirectoryFault::None) {
        // Another user could read or replace what is written there: the user decides.
        const QString reason = tr("受信データを記録するフォルダー %1 は使えません。\n%2")
                                   .arg(directory, DirectoryFaultText(directory, fault));
        std::fputs(qPrintable(QStringLiteral("vantrel: ") + reason + u'\n'), stderr);
        if (!m_prompts.AskMonitorWithoutJournal(reason)) {
            return;
        }
    } else {
        int journalError = 0;
        journal = m_journal.BeginMonitoring(m_doc.Words(), &journalError);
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
    m_borrowing.Follow(journal != nullptr ? journal->Tail() : nullptr);
    if (m_borrowing.Following()) {
        m_borrowTick.start();
    }
    if (!m_controller.Start(m_setting, &m_receiver, journal)) {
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
    SetMonitoring(true);
}

void CMonitorSession::OnStop() {
    m_controller.Stop();
    m_trimmed = false;
    SetMonitoring(false);
}

void CMonitorSession::SetMonitoring(bool monitoring) {
    if (m_monitoring == monitoring) {
        return;
    }
    m_monitoring = monitoring;
    emit monitoringChanged(monitoring);
}

void CMonitorSession::ReleaseJournal() {
    m_controller.DetachJournal();
    m_borrowing.Follow(nullptr);
    m_borrowTick.stop();
    m_journal.Release();
}

void CMonitorSession::OnJournalFailed(int error) {
    // Also after Stop: the last words may fail to reach the disk, and the user must know the journal is
    // no longer whole.
    if (Monitoring()) {
        OnStop();
    }
    const QString cause = SystemErrorText(error);
    const CCaptureJournal* journal = m_journal.Active();
    const QString path = journal != nullptr ? QString::fromStdString(journal->Path()) : QString();
    const QString text = tr("受信データを記録するファイル %1 に書き込めないため、モニタを停止しました。\n"
                            "%2\n"
                            "それまでに受信したデータは保持されています。保存してください。")
                             .arg(path, cause);
    std::fputs(qPrintable(QStringLiteral("vantrel: ") + text + u'\n'), stderr);
    m_prompts.ShowMessage(nullptr, text, tr("エラー"), IUserPrompts::Icon::Error);
}

void CMonitorSession::OnBorrowTick() {
    m_borrowing.Borrow();
    const CCaptureJournal* journal = m_journal.Active();
    if (!Monitoring() && !m_trimmed && journal != nullptr && journal->BytesNotOnDisk() == 0 &&
        !m_borrowing.Borrow()) {
        // The words of a flood are on the disk and lent to it now: the memory that held them (blocks of
        // the journal and of the reader, the document's chunks) goes back to the system, which the
        // allocator would otherwise keep until the next words came.
        ::malloc_trim(0);
        m_trimmed = true;
    }
    if (!m_borrowing.Following()) {
        m_borrowTick.stop();
    }
}

void CMonitorSession::OnCaptureEnded(unsigned session, CaptureEnd reason) {
    if (!Monitoring() || session != m_controller.Session()) {
        return;
    }
    // Everything received so far is already in the document; monitoring ends as if Stop was chosen.
    OnStop();
    QString text;
    switch (reason) {
    case CaptureEnd::OutOfMemory:
        text = tr("メモリが不足したため、モニタを停止しました。\n"
                  "それまでに受信したデータは保持されています。");
        break;
    case CaptureEnd::DiskBehind: {
        const CCaptureJournal* journal = m_journal.Active();
        text = tr("受信データを記録するファイル %1 "
                  "への書き込みが受信に追いつかないため、モニタを停止しました。\n"
                  "ディスクへの書き込みを待つデータが %2 MB を超えました。\n"
                  "それまでに受信したデータは保持されています。")
                   .arg(journal != nullptr ? QString::fromStdString(journal->Path()) : QString())
                   .arg(m_mostBytesWaiting >> 20);
        break;
    }
    case CaptureEnd::WindowBehind:
        text = tr("受信データの表示が受信に追いつかないため、モニタを停止しました。\n"
                  "表示を待つデータが %1 MB を超えました。\n"
                  "それまでに受信したデータは保持されています。")
                   .arg(m_mostBytesWaiting >> 20);
        break;
    case CaptureEnd::DeviceLost:
        text = tr("モニタ装置との接続が切れました。モニタを停止しました。\n"
                  "それまでに受信したデータは保持されています。");
        break;
    }
    // Our own libraries say what failed (the port or the USB call and the system's words for it): a
    // tap's or a relay's port is what went, so its words come first (a port's own words hold brackets,
    // which must not nest in ours); the box's follow the familiar line.
    if (reason == CaptureEnd::DeviceLost) {
        const std::string detail = m_link.LostError().text;
        if (!detail.empty() && DeviceKindOf(m_link.Binding().Path()) != DeviceKind::Box) {
            text = tr("%1\nモニタを停止しました。それまでに受信したデータは保持されています。")
                       .arg(TranslatedUserText(detail));
        } else if (!detail.empty()) {
            text = tr("%1\n（%2）").arg(text, TranslatedUserText(detail));
        }
    }
    std::fputs(qPrintable(QStringLiteral("vantrel: ") + text + u'\n'), stderr);
    m_prompts.ShowMessage(nullptr, text, tr("エラー"), IUserPrompts::Icon::Error);
}
