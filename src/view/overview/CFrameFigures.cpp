/*
 * Counts frames and response times in short timer slices and shows them as text and histogram.
 * Restart makes a new builder for the current decoder and range, Slice advances it, and Publish
 * copies its figures to the label and the chart. A restarted decoder or a changed range goes
 * through Restart, while mere decoding progress only wakes the timer.
 */
#include "view/overview/CFrameFigures.h"

#include "view/CFramesModel.h"
#include "view/FrameCountSlice.h"
#include "view/charts/CHistogramChart.h"
#include "view/charts/ResponseTimeBuckets.h"

#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

// The label and the chart are created without a parent; adding them to the layout makes this
// widget their owner.
CFrameFigures::CFrameFigures(CFramesModel& frames, QWidget* parent)
    : QWidget(parent), m_frames(frames), m_figures(new QLabel), m_chart(new CHistogramChart) {
    auto* heading = new QLabel(tr("フレームと応答時間 (フレームペインのプロトコル)"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    m_figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_figures->setWordWrap(true);
    ShowResponseTimeAxes(*m_chart);
    m_chart->SetLogarithmic(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading);
    layout->addWidget(m_figures);
    layout->addWidget(m_chart, 1);
    m_sliceTimer.setSingleShot(true);
    // An interval of 0 runs the slice once pending window events are handled, so input and
    // painting get their turn between slices.
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, &CFrameFigures::Slice);
    connect(&m_frames, &CFramesModel::decoderRestarted, this, &CFrameFigures::Restart);
    connect(&m_frames, &CFramesModel::progressChanged, this, [this] {
        // Without a builder there is nothing to count, and a slice already waiting will pick up
        // the new frames.
        if (m_builder && !m_sliceTimer.isActive()) {
            m_sliceTimer.start();
        }
    });
    // The decoder may exist before this widget does, so counting starts without waiting for a
    // signal.
    Restart();
}

void CFrameFigures::SetRange(std::uint64_t first, std::uint64_t last) {
    // Setting the same range again keeps the counts made so far.
    if (first != m_first || last != m_last) {
        m_first = first;
        m_last = last;
        Restart();
    }
}

void CFrameFigures::Restart() {
    m_sliceTimer.stop();
    m_builder.reset();
    if (CFrameDecoder* decoder = m_frames.Decoder(); decoder != nullptr) {
        m_builder = std::make_unique<CTransactionStatsBuilder>(*decoder, m_frames.Document().Words(), m_first,
                                                               m_last);
        m_upToDate = false;
        m_sliceTimer.start();
    } else {
        m_upToDate = true;
    }
    // Visibility follows the builder, so the part disappears as soon as the frames pane has no
    // decoder.
    setVisible(m_builder != nullptr);
    Publish();
}

void CFrameFigures::Slice() {
    // The helper gets the timer and a way to restart. An empty result publishes nothing, leaving
    // the label and chart as they are; otherwise the value tells whether the count has caught up.
    if (const std::optional<bool> done = CountFrameSlice(m_builder.get(), m_frames.Decoder(), kSliceMs,
                                                         m_sliceTimer, [this] { Restart(); })) {
        m_upToDate = *done;
        Publish();
    }
}

QString CFrameFigures::FiguresText() const {
    const TransactionStats* stats = Stats();
    if (stats == nullptr) {
        return {};
    }
    const QLocale locale;
    // The cast selects one QLocale overload whatever type std::uint64_t is on the platform.
    const auto n = [&locale](std::uint64_t v) { return locale.toString(static_cast<qulonglong>(v)); };
    const TransactionRow& t = stats->total;
    return tr("フレーム: %1、エラーのあるフレーム: %2\n要求: %3、応答: %4 (例外 %5)、タイムアウト: %6、CRC "
              "エラー: %7")
        .arg(n(stats->frames), n(stats->errors), n(t.requests), n(t.responses), n(t.exceptions),
             n(t.timeouts), n(t.crcErrors));
}

// Runs after a restart too, so old figures vanish at once: without stats the text is empty and the
// buckets count 0.
void CFrameFigures::Publish() {
    m_figures->setText(FiguresText() + (m_upToDate ? QString() : tr(" (集計中...)")));
    const TransactionStats* stats = Stats();
    m_chart->SetBuckets(ResponseTimeBuckets(stats != nullptr ? &stats->total.times : nullptr));
}
