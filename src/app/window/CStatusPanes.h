#pragma once

#include "capture/CMonitorSetting.h"
#include "capture/CWordTimes.h"
#include "capture/ICaptureObserver.h"
#include "view/CThrottledRefresh.h"
#include "view/DisplayCode.h"
#include "view/DisplayCodes.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

class CElidedLabel;
class CJournalKeeper;
class CVantrelView;
class QLocale;
class QStatusBar;

// The status-bar panes about the capture: the word under the cursor in full, and while monitoring runs
// the words received with their rate. They follow what they show: the view's cursor and display
// options, the capture (an observer), the monitoring state and the monitor settings, each announced
// where it changes; words arriving refresh them at most every kArrivalRefreshMs. Refresh is cheap when
// nothing changed. A pane given less room than its text shows it cut in the middle, the whole text in its
// tooltip. While monitoring and nothing arrives for kSilenceMs, the monitor pane says how long nothing
// came instead of a rate of 0. Short notices (a search without hit, an export written) show in the
// message pane for a few seconds, or until the next command or a move of the cursor outside a command.
class CStatusPanes : public QObject, private ICaptureObserver {
    Q_OBJECT
public:
    // The view and its document must outlive the panes.
    CStatusPanes(QStatusBar& bar, CVantrelView& view, const CMonitorSetting& monitorSetting);
    ~CStatusPanes() override;
    CStatusPanes(const CStatusPanes&) = delete;
    CStatusPanes& operator=(const CStatusPanes&) = delete;

    void Refresh();
    // Monitoring began or ended.
    void SetMonitoring(bool monitoring);
    // The monitor settings were changed (the times of the words depend on them).
    void MonitorSettingChanged() { RefreshCursor(); }
    // While monitoring, the size of its journal and a warning when its disk runs low are shown too.
    void SetJournal(const CJournalKeeper* journal) { m_journal = journal; }
    void ShowNotice(const QString& text, int milliseconds = kNoticeMs);
    // Takes a notice down: the next command was chosen or the cursor moved, so it is stale.
    void ClearNotice();
    // A command runs from CommandStarted to CommandEnded: it takes the last notice down, and moves of the
    // cursor it makes leave the notice it gives.
    void CommandStarted();
    void CommandEnded();
    // Where the monitor pane's milliseconds come from (a steady clock unless a test sets one).
    void SetClock(std::function<qint64()> now) { m_now = std::move(now); }

    [[nodiscard]] CWordTimes& WordTimes() { return m_times; }
    [[nodiscard]] QString CursorText() const;
    [[nodiscard]] QString MonitorText() const;
    [[nodiscard]] bool MonitorPaneShown() const;
    // What the monitor pane adds about the journal: its size, and a warning when `freeBytes` on its disk
    // run low (nothing when they cannot be told).
    [[nodiscard]] static QString JournalText(const QLocale& locale, std::uint64_t bytes,
                                             std::optional<std::uint64_t> freeBytes);

    static constexpr int kNoticeMs = 4000;
    // Without a word for this long, the monitor pane says so.
    static constexpr qint64 kSilenceMs = 5000;

private:
    static constexpr int kArrivalRefreshMs = 100;

    void RefreshCursor();
    void RefreshMonitor();
    void OnWordsAppended(const WordsAppended& appended) override;
    void OnLayoutRebuilt() override { RefreshCursor(); }
    void OnMarksChanged() override { RefreshCursor(); }
    // The capture was replaced (New, Open): its times are estimated anew.
    void OnCaptureReplaced() override;

    QStatusBar& m_bar;
    CVantrelView& m_view;
    const CMonitorSetting& m_monitorSetting;
    bool m_monitoring = false;
    const CJournalKeeper* m_journal = nullptr;
    CElidedLabel* m_cursorPane = nullptr;
    CElidedLabel* m_monitorPane = nullptr;
    CWordTimes m_times;
    const CDisplayCodes m_codes; // built once: the cursor pane is refreshed at every move
    bool m_noticeShown = false;
    int m_commandDepth = 0; // commands running (a handler may run another)

    // What the cursor pane shows, to skip work when nothing changed.
    struct Shown {
        std::uint64_t raw = 0;
        std::uint64_t count = 0;
        std::uint32_t word = 0;
        DisplayCode code = DisplayCode::Binary;
        LineTiming timing;
        bool any = false;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown m_shown;

    // Monitoring: the word count when it began, recent (milliseconds, count) samples for the rate, and
    // when the count last grew.
    bool m_wasMonitoring = false;
    std::uint64_t m_startCount = 0;
    std::uint64_t m_lastCount = 0;
    qint64 m_lastArrival = 0;
    QElapsedTimer m_clock;
    std::function<qint64()> m_now = [this] { return m_clock.elapsed(); };
    QTimer m_monitorTick; // the rate falls to 0 while nothing arrives and nothing else wakes the program
    std::deque<std::pair<qint64, std::uint64_t>> m_samples;
    CThrottledRefresh m_arrivalRefresh{[this] { Refresh(); }, kArrivalRefreshMs};
};
