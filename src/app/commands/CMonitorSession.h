#pragma once

#include "capture/CJournalBorrowing.h"
#include "capture/CJournalKeeper.h"
#include "device/CCaptureLink.h"
#include "device/CaptureSink.h"
#include "link/CCaptureController.h"
#include "link/CCaptureReceiver.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

class CCommandTable;
class CMonitorSetting;
class CVantrelDoc;
class IUserPrompts;

// A monitoring session and what it takes: the driver binding, the box and the reader thread, the
// receiver that appends their words to the capture, the monitoring state, the journal that keeps the
// received words on disk and lends them back to the document, and leaving monitoring when the box goes
// away or the journal cannot be written.
class CMonitorSession : public QObject {
    Q_OBJECT

public:
    // All must outlive the session; the journals are named after `programName`.
    CMonitorSession(CVantrelDoc& doc, const CMonitorSetting& setting, const QString& programName,
                    IUserPrompts& prompts);
    // Waits for a reader that is still ending.
    ~CMonitorSession() override;
    CMonitorSession(const CMonitorSession&) = delete;
    CMonitorSession& operator=(const CMonitorSession&) = delete;

    // Binds the D2XX library named by the --driver option ("sim", "ftdi", "tap", "relay", a path, or empty
    // for the vendor's library from the system's paths and else our libftdi provider) and hands it
    // settings (the tap's ports, the relay's port). A library that cannot be bound, or refuses the
    // settings, only makes Start fail, with the reason; refused settings are also told on stderr at once.
    void LoadDriver(const QString& option, const QString& settings = {});
    // The box Start opens (--device): a serial number or an index of the device list; empty for the first.
    void SetDevice(const QString& device) { m_link.SetDevice(device.toStdString()); }
    [[nodiscard]] QString Device() const { return QString::fromStdString(m_link.Device()); }
    // The driver in use, for the status bar.
    [[nodiscard]] QString DriverText() const;
    void Bind(CCommandTable& table);

    // The pause after opening the box before it is reset (a simulated box needs none).
    void SetOpenSettleTime(std::chrono::milliseconds time) { m_link.SetSettleTime(time); }
    void OnStart();
    void OnStop();
    // Waits for the reader thread to end (exit, tests).
    void Join() { m_controller.Join(); }

    // True from a successful Start until Stop, which a lost device, exhausted memory or a journal that
    // cannot be written also bring.
    [[nodiscard]] bool Monitoring() const { return m_monitoring; }
    // The seam of the tests that need the state without a box: sets it as Start and Stop do, and tells.
    void SetMonitoringForTest(bool monitoring) { SetMonitoring(monitoring); }

    [[nodiscard]] CJournalKeeper& Journal() { return m_journal; }
    [[nodiscard]] CJournalBorrowing& Borrowing() { return m_borrowing; }
    // The most the memory may hold of received words waiting for the journal's disk or the window, in
    // bytes, before monitoring stops for them falling behind the line (tests make it small).
    void SetMostBytesWaiting(std::uint64_t bytes) {
        m_mostBytesWaiting = bytes;
        m_controller.SetMostBytesWaiting(bytes);
    }
    // The document's words are in a file or were discarded by the user: its journal goes.
    void ReleaseJournal();

signals:
    void monitoringChanged(bool monitoring);

private:
    // How often the words the journal has flushed since are lent to it: the memory holds at most this
    // much of the stream beyond what the disk has not taken yet.
    static constexpr std::chrono::milliseconds kBorrowInterval{100};

    // Ends of earlier sessions come late at times (a reader stopped just as it failed): only the
    // running session's end stops monitoring.
    void OnCaptureEnded(unsigned session, CaptureEnd reason);
    // On the user interface thread, after the journal's writer failed with `error`.
    void OnJournalFailed(int error);
    // Lends the words on the disk to the journal; gives the memory back once a flood is on the disk.
    void OnBorrowTick();

    void SetMonitoring(bool monitoring);

    CVantrelDoc& m_doc;
    const CMonitorSetting& m_setting;
    IUserPrompts& m_prompts;
    bool m_monitoring = false;
    std::vector<std::string> m_triedLibraries;
    provider::Error m_settingsError; // the library's refusal of its settings
    CJournalKeeper m_journal;
    CJournalBorrowing m_borrowing;
    // While the journal is followed, also after Stop (its last words reach the disk later).
    QTimer m_borrowTick;
    std::uint64_t m_mostBytesWaiting = CCaptureController::kMostBytesWaiting; // for the messages
    bool m_trimmed = true; // the memory was given back since monitoring stopped
    // Before the controller, whose events it takes until the controller has gone.
    CCaptureReceiver m_receiver{m_doc};
    CCaptureLink m_link;
    CCaptureController m_controller{m_link};
};
