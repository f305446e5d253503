/*
 * Shows one set of figures as a table and two charts, and replaces it whole whenever a count on
 * the worker finishes. Recount chooses the range, takes a new job number and starts the worker;
 * the worker's callbacks post their results to this window's event loop, where those of an older
 * job are dropped. Show then hands the finished figures to the table, the histogram and the rate
 * plot, which all draw from the same shared object. Copying and saving read that object too, so
 * during a count they give the figures still on screen.
 */
#include "view/overview/CStatisticsDialog.h"

#include "capture/CVantrelDoc.h"
#include "capture/CaptureExport.h"
#include "view/charts/CHistogramChart.h"
#include "view/charts/CRatePlot.h"
#include "view/overview/CFrameFigures.h"
#include "view/overview/IdleBuckets.h"
#include "view/overview/StatisticsReport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QLabel* Heading(const QString& text) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// m_stats starts as an empty object, not as null, because Statistics, Copy and SaveCsv dereference
// it without a check.
CStatisticsDialog::CStatisticsDialog(const WordStore& words, LineTiming timing, QWidget* parent)
    : QDialog(parent), m_words(words), m_timing(timing), m_stats(std::make_shared<CaptureStatistics>()),
      m_range(new QComboBox), m_progress(new QProgressBar), m_table(new QTableWidget),
      m_idle(new CHistogramChart), m_logarithmic(new QCheckBox(tr("対数目盛"))), m_rate(new CRatePlot) {
    setWindowTitle(tr("統計"));
    m_range->addItems({tr("すべてのワード"), tr("最初のマークから最後のマークまで")});
    m_progress->setRange(0, 1000);
    m_progress->setFormat(tr("集計中... %p%"));
    m_progress->hide();
    m_table->setColumnCount(2);
    m_table->setHorizontalHeaderLabels({tr("項目"), tr("値")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_idle->SetAxisTitles(tr("待ち時間 (各列はその時間以上、次の列の時間未満)"), tr("回数"));
    m_idle->SetEmptyText(tr("待ち時間のワードはありません"));
    m_logarithmic->setChecked(true);
    // The box was checked before its signal was connected, so the chart has to be told of the
    // first state by hand.
    m_idle->SetLogarithmic(true);
    connect(m_logarithmic, &QCheckBox::toggled, m_idle, &CHistogramChart::SetLogarithmic);
    auto* wholeTime = new QPushButton(tr("全体を表示"));
    wholeTime->setToolTip(
        tr("ホイールで拡大・縮小、ドラッグでその範囲を拡大、クリックでその秒の最初のワードへ"));
    connect(wholeTime, &QPushButton::clicked, m_rate, &CRatePlot::ResetZoom);
    connect(m_rate, &CRatePlot::wordClicked, this, [this](quint64 raw) { emit wordChosen(raw); });

    auto* idleHead = new QHBoxLayout;
    idleHead->addWidget(Heading(tr("待ち時間の分布")));
    idleHead->addStretch();
    idleHead->addWidget(m_logarithmic);
    auto* rateHead = new QHBoxLayout;
    rateHead->addWidget(Heading(tr("1 秒あたりのバイト数")));
    rateHead->addStretch();
    rateHead->addWidget(wholeTime);
    // Kept as a member because SetFrames appends a further chart later and casts this widget's
    // layout to QVBoxLayout; a layout of another type here would break that cast.
    m_charts = new QWidget;
    auto* chartsLayout = new QVBoxLayout(m_charts);
    chartsLayout->setContentsMargins(0, 0, 0, 0);
    chartsLayout->addLayout(idleHead);
    chartsLayout->addWidget(m_idle, 1);
    chartsLayout->addLayout(rateHead);
    chartsLayout->addWidget(m_rate, 1);
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_table);
    splitter->addWidget(m_charts);
    // Only the charts take up extra width when the window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({360, 640});

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QPushButton* copy = buttons->addButton(tr("コピー"), QDialogButtonBox::ActionRole);
    QPushButton* csv = buttons->addButton(tr("CSV に保存..."), QDialogButtonBox::ActionRole);
    connect(copy, &QPushButton::clicked, this, &CStatisticsDialog::Copy);
    connect(csv, &QPushButton::clicked, this, &CStatisticsDialog::AskAndSaveCsv);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the items were added, since adding the first one already changes the index
    // and would start a count. When nothing is marked, going back to index 0 runs this handler
    // again, and the count started by that second call supersedes the first.
    connect(m_range, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!ShowMarkedRange(index == 1)) {
            m_range->setCurrentIndex(0);
        }
    });
    auto* top = new QHBoxLayout;
    top->addWidget(m_range);
    top->addWidget(m_progress, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);
    resize(1100, 760);
    // Fills the table with zeros, so that the window isn't blank until the first count is done.
    Show(m_stats);
    Recount();
}

// The delegated constructor has already started the first count; observing comes last, when the
// window is fully built.
CStatisticsDialog::CStatisticsDialog(CVantrelDoc& doc, LineTiming timing, QWidget* parent)
    : CStatisticsDialog(doc.Words(), timing, parent) {
    m_doc = &doc;
    doc.AddObserver(this);
}

// Stops observing first, so that no change of the document can start another count while the
// window goes away.
CStatisticsDialog::~CStatisticsDialog() {
    if (m_doc != nullptr) {
        m_doc->RemoveObserver(this);
    }
    m_worker.Cancel();
}

void CStatisticsDialog::SetFrames(CFramesModel& frames) {
    // Made without a parent: adding it to the layout gives it to m_charts, which then deletes it.
    m_frameFigures = new CFrameFigures(frames);
    static_cast<QVBoxLayout*>(m_charts->layout())->addWidget(m_frameFigures, 1);
    // The count started by the constructor ran before these figures existed, so they get their
    // range here instead of waiting for the next Recount.
    const std::optional<ExportRange> marked = m_marked ? MarkedRange(m_words) : std::nullopt;
    const ExportRange range = marked ? *marked : WholeCapture(m_words);
    m_frameFigures->SetRange(range.begin, range.end);
}

// A marked range that doesn't exist falls back to the whole capture and is still counted; the
// false result lets the caller put its own choice back.
bool CStatisticsDialog::ShowMarkedRange(bool marked) {
    const bool possible = !marked || MarkedRange(m_words).has_value();
    m_marked = marked && possible;
    Recount();
    return possible;
}

// Needed even with the whole capture shown, since the number of marks is itself one of the
// figures.
void CStatisticsDialog::OnMarksChanged() {
    OnCaptureReplaced();
}

void CStatisticsDialog::OnCaptureReplaced() {
    if (m_marked && !MarkedRange(m_words)) {
        m_marked = false;
        // Without the blocker the index change would call ShowMarkedRange and so count once more
        // than needed.
        const QSignalBlocker quiet(m_range);
        m_range->setCurrentIndex(0);
    }
    Recount();
}

// The job number must rise before the cancel: an empty answer of the current job would otherwise
// start a new Recount for a closed window.
void CStatisticsDialog::closeEvent(QCloseEvent* event) {
    ++m_job; // its answer is nobody's now
    m_worker.Cancel();
    m_counting = false;
    m_progress->hide();
    QDialog::closeEvent(event);
}

void CStatisticsDialog::Recount() {
    // The marks may have gone while the range waited.
    const std::optional<ExportRange> marked = m_marked ? MarkedRange(m_words) : std::nullopt;
    const ExportRange range = marked ? *marked : WholeCapture(m_words);
    if (m_frameFigures != nullptr) {
        m_frameFigures->SetRange(range.begin, range.end);
    }
    // If job 3 is running and a mark changes, this becomes 4, and whatever job 3 still posts fails
    // the comparison below.
    const std::uint64_t job = ++m_job;
    m_counting = true;
    m_progress->setValue(0);
    m_progress->show();
    // The worker's answers come back through the event loop, to this window if it still exists.
    const QPointer<CStatisticsDialog> self(this);
    // Wraps a step so that it runs on the window's own thread: widgets may be touched only there,
    // and m_job is compared when the step runs, not when it is posted.
    const auto post = [self, job](auto&& f) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, job, f = std::forward<decltype(f)>(f)]() mutable {
                if (self && self->m_job == job) {
                    f(*self);
                }
            },
            Qt::QueuedConnection);
    };
    CStatisticsWorker::Callbacks callbacks;
    callbacks.progress = [post](std::uint64_t done, std::uint64_t total) {
        // The bar runs in thousandths: 250000 of 1000000 words give 250, shown as 25%. An empty
        // range counts as complete, which also avoids dividing by zero.
        const int value = total == 0 ? 1000 : static_cast<int>(done * 1000 / total);
        post([value](CStatisticsDialog& dialog) { dialog.m_progress->setValue(value); });
    };
    callbacks.finished = [post](std::optional<CaptureStatistics> stats) {
        if (!stats) {
            // Stopped by a change to the words (a cancelled count is nobody's job any more): counted
            // again once the change is done.
            post([](CStatisticsDialog& dialog) { dialog.Recount(); });
            return;
        }
        // Moved into shared ownership once, so that the queued step copies a pointer and not the
        // list of seconds.
        auto shared = std::make_shared<const CaptureStatistics>(std::move(*stats));
        post([shared](CStatisticsDialog& dialog) {
            // The state is settled before counted() goes out, so a slot that asks Counting() or
            // Statistics() sees the finished count.
            dialog.m_counting = false;
            dialog.m_progress->hide();
            dialog.Show(shared);
            emit dialog.counted();
        });
    };
    m_worker.Start(m_words, range.begin, range.end, m_timing, std::move(callbacks));
}

// Takes the pointer by value, which lets the constructor pass m_stats itself.
void CStatisticsDialog::Show(std::shared_ptr<const CaptureStatistics> stats) {
    m_stats = std::move(stats);
    const std::vector<StatisticsRow> rows = StatisticsRows(*m_stats);
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The table owns its items and deletes the one a new item replaces, so repeated counts
        // don't pile them up.
        m_table->setItem(static_cast<int>(i), 0, new QTableWidgetItem(rows[i].label));
        auto* value = new QTableWidgetItem(rows[i].value);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(static_cast<int>(i), 1, value);
    }
    m_table->resizeColumnToContents(0);
    m_idle->SetBuckets(IdleBuckets(*m_stats));
    m_rate->SetStatistics(m_stats);
}

const TransactionStats* CStatisticsDialog::FrameStatistics() const {
    return m_frameFigures != nullptr ? m_frameFigures->Stats() : nullptr;
}

void CStatisticsDialog::Copy() const {
    QGuiApplication::clipboard()->setText(StatisticsText(*m_stats, FrameStatistics()));
}

// QSaveFile writes to a temporary file and replaces the target only in commit, which also reports
// an earlier failed write; an existing file therefore survives a failure.
bool CStatisticsDialog::SaveCsv(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(StatisticsCsv(*m_stats, FrameStatistics()).toUtf8());
    return file.commit();
}

void CStatisticsDialog::AskAndSaveCsv() {
    const QString path = QFileDialog::getSaveFileName(this, tr("CSV に保存"), QString(), tr("CSV (*.csv)"));
    // An empty path means the file dialog was cancelled, which is no error.
    if (!path.isEmpty() && !SaveCsv(path)) {
        QMessageBox::warning(this, windowTitle(), tr("%1 に書き出せませんでした").arg(path));
    }
}
