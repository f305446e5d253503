#include "app/window/CStatusPanes.h"

#include "app/window/CElidedLabel.h"
#include "capture/CJournalKeeper.h"
#include "capture/CVantrelDoc.h"
#include "view/CDisplayOptions.h"
#include "view/CVantrelView.h"
#include "view/DisplayCodes.h"
#include "view/WordDescription.h"

#include <QLocale>
#include <QStatusBar>
#include <utility>

namespace {

// Less room than this on the journal's disk is worth a warning: a fast line fills it in hours.
constexpr std::uint64_t kLowDiskBytes = std::uint64_t{1} << 30;
// The rate is measured over this much of the recent past.
constexpr qint64 kRateWindowMs = 2000;
constexpr int kMonitorTickMs = 1000;

// Placed at `index` among the status bar's widgets: after the message pane, before the lock keys.
CElidedLabel* MakePane(QStatusBar& bar, int index) {
    auto* pane = new CElidedLabel;
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    pane->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar.insertPermanentWidget(index, pane);
    return pane;
}

} // namespace

CStatusPanes::CStatusPanes(QStatusBar& bar, CVantrelView& view, const CMonitorSetting& monitorSetting)
    : m_bar(bar), m_view(view), m_monitorSetting(monitorSetting) {
    m_cursorPane = MakePane(bar, 1);
    m_monitorPane = MakePane(bar, 2);
    m_monitorPane->hide();
    m_cursorPane->hide();
    m_clock.start();
    m_monitorTick.setInterval(kMonitorTickMs);
    connect(&m_monitorTick, &QTimer::timeout, this, &CStatusPanes::RefreshMonitor);
    // A notice takes the whole bar for its few seconds, so that a narrow window shows it too.
    connect(&bar, &QStatusBar::messageChanged, this, [this](const QString& message) {
        m_noticeShown = !message.isEmpty();
        m_shown = {};
        Refresh();
    });
    connect(&view, &CVantrelView::cursorChanged, this, [this] {
        // Where the command that gave the notice put the cursor is part of its outcome.
        if (m_commandDepth == 0) {
            ClearNotice();
        }
        RefreshCursor();
    });
    connect(&view.Options(), &CDisplayOptions::changed, this, &CStatusPanes::RefreshCursor);
    view.Document()->AddObserver(this);
}

CStatusPanes::~CStatusPanes() {
    m_view.Document()->RemoveObserver(this);
}

void CStatusPanes::SetMonitoring(bool monitoring) {
    m_monitoring = monitoring;
    RefreshMonitor();
}

void CStatusPanes::OnWordsAppended(const WordsAppended& /*appended*/) {
    m_arrivalRefresh.Request();
}

void CStatusPanes::Refresh() {
    RefreshCursor();
    RefreshMonitor();
}

void CStatusPanes::OnCaptureReplaced() {
    m_times.Reset();
    m_shown = {};
    RefreshCursor();
}

void CStatusPanes::ShowNotice(const QString& text, int milliseconds) {
    m_bar.showMessage(text, milliseconds);
}

void CStatusPanes::CommandStarted() {
    ClearNotice();
    ++m_commandDepth;
}

void CStatusPanes::CommandEnded() {
    if (m_commandDepth > 0) {
        --m_commandDepth;
    }
}

void CStatusPanes::ClearNotice() {
    if (m_noticeShown) {
        m_bar.clearMessage();
    }
}

QString CStatusPanes::CursorText() const {
    return m_cursorPane->isHidden() ? QString() : m_cursorPane->FullText();
}

QString CStatusPanes::MonitorText() const {
    return m_monitorPane->FullText();
}

bool CStatusPanes::MonitorPaneShown() const {
    return !m_monitorPane->isHidden();
}

QString CStatusPanes::JournalText(const QLocale& locale, std::uint64_t bytes,
                                  std::optional<std::uint64_t> freeBytes) {
    QString text = tr("  記録 %1").arg(locale.formattedDataSize(static_cast<qint64>(bytes)));
    if (freeBytes && *freeBytes < kLowDiskBytes) {
        text +=
            tr("  ディスクの空きわずか (%1)").arg(locale.formattedDataSize(static_cast<qint64>(*freeBytes)));
    }
    return text;
}

void CStatusPanes::RefreshCursor() {
    const CVantrelDoc& doc = *m_view.Document();
    const auto [row, column] = m_view.Cursor();
    if (m_noticeShown || row < 0 || column < 0 || row >= doc.RowCount() || column >= doc.RowLength(row)) {
        m_shown = {};
        m_cursorPane->hide();
        return;
    }
    Shown now;
    now.raw = doc.RawIndexAt(row, column);
    now.count = doc.RawCount();
    now.word = doc.RawWord(now.raw);
    now.code = DisplayCodeOf(m_view.Settings().ViewText);
    now.timing = LineTiming::FromSetting(m_monitorSetting);
    now.any = true;
    if (now == m_shown) {
        return;
    }
    m_shown = now;
    const std::uint64_t time = m_times.TimeOf(doc.Words(), now.raw, now.timing);
    const QString text =
        DescribeWord(now.word, now.raw, now.count, time, m_codes.CellText(now.code, DataByte(now.word)));
    m_cursorPane->SetFullText(text);
    m_cursorPane->show();
}

void CStatusPanes::RefreshMonitor() {
    const bool monitoring = m_monitoring;
    const std::uint64_t count = m_view.Document()->RawCount();
    const qint64 now = m_now();
    if (monitoring && !m_wasMonitoring) {
        m_startCount = count;
        m_lastCount = count;
        m_lastArrival = now;
        m_samples.clear();
        m_monitorTick.start();
    } else if (!monitoring && m_wasMonitoring) {
        m_monitorTick.stop();
    }
    m_wasMonitoring = monitoring;
    if (!monitoring || m_noticeShown) {
        m_monitorPane->hide();
        return;
    }
    if (count != m_lastCount) {
        m_lastCount = count;
        m_lastArrival = now;
    }
    m_samples.emplace_back(now, count);
    while (m_samples.size() > 2 && now - m_samples[1].first >= kRateWindowMs) {
        m_samples.pop_front();
    }
    const auto& [then, thenCount] = m_samples.front();
    const qint64 span = now - then;
    const std::uint64_t received = count - std::min(count, m_startCount);
    QString text = tr("モニタ中  受信 %1 ワード").arg(received);
    if (const qint64 silence = now - m_lastArrival; silence >= kSilenceMs) {
        // A box that sends nothing (or a stream stopped inside a word) must not look like a quiet line.
        text += tr("  受信なし %1 秒").arg(silence / 1000);
    } else if (span > 0) {
        text += tr("  %1 ワード/秒")
                    .arg((count - std::min(count, thenCount)) * 1000 / static_cast<std::uint64_t>(span));
    }
    // The count and the rate (or the silence) stay whole in a narrow window; the journal's part may be cut.
    const QString kept = text;
    if (const CCaptureJournal* journal = m_journal != nullptr ? m_journal->Active() : nullptr) {
        text += JournalText(QLocale(), journal->Bytes(), m_journal->FreeBytes());
    }
    m_monitorPane->SetFullText(text, kept);
    m_monitorPane->show();
}
