#include "view/CTransactionsTab.h"

#include "view/CFramesModel.h"
#include "view/charts/CHistogramChart.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

namespace {

QString BucketMilliseconds(std::size_t k) {
    return QString::number(static_cast<double>(ResponseTimes::BucketFloor(k)) / 1000.0);
}

} // namespace

CTransactionsTab::CTransactionsTab(CFramesModel& frames, QWidget* parent)
    : QWidget(parent), m_frames(frames), m_model(this) {
    m_table = new QTableView(this);
    m_table->setModel(&m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setShowGrid(false);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(CTransactionsModel::kUnit, Qt::AscendingOrder);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    const int digit = m_table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Counts of a week-long capture (tens of millions of frames) and times up to 5 s, not cut.
    for (int column = 0; column < CTransactionsModel::kColumns; ++column) {
        const int chars = column == CTransactionsModel::kFunction ? 21 : 8;
        m_table->setColumnWidth(
            column, std::max(chars * digit + 8, m_table->horizontalHeader()->sectionSizeHint(column)));
    }

    m_chartTitle = new QLabel(this);
    m_chart = new CHistogramChart(this);
    m_chart->SetAxisTitles(tr("応答時間 (ms, 各区間の下限)"), tr("応答数"));
    m_chart->SetEmptyText(tr("応答時間はまだありません"));
    auto* chartBox = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartBox);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(m_chartTitle);
    chartLayout->addWidget(m_chart, 1);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_table);
    splitter->addWidget(chartBox);
    // The table wants the room of its eleven columns (in a 1280-pixel window all of them); the chart
    // reads well narrower.
    splitter->setSizes({1020, 260});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    m_sliceTimer.setSingleShot(true);
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, &CTransactionsTab::Slice);
    connect(&m_frames, &CFramesModel::decoderRestarted, this, &CTransactionsTab::Restart);
    connect(&m_frames, &CFramesModel::progressChanged, this, &CTransactionsTab::Schedule);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { OnCurrentRowChanged(current.row()); });
    connect(m_table, &QTableView::activated, this, [this] { emit rowActivated(); });
    Restart();
}

QString CTransactionsTab::FilterOf(const std::optional<CTransactionsModel::Key>& key) {
    if (!key) {
        return {};
    }
    return QStringLiteral("unit=%1 fn=%2").arg(key->unit).arg(key->function & 0x7F);
}

void CTransactionsTab::Restart() {
    m_sliceTimer.stop();
    m_model.SetStats(nullptr);
    m_builder.reset();
    if (CFrameDecoder* decoder = m_frames.Decoder(); decoder != nullptr) {
        m_builder = std::make_unique<CTransactionStatsBuilder>(*decoder, m_frames.Document().Words());
        m_model.SetStats(&m_builder->Stats());
    }
    ShowHistogram();
    Schedule();
}

void CTransactionsTab::Schedule() {
    if (m_builder && isVisible() && !m_sliceTimer.isActive()) {
        m_sliceTimer.start();
    }
}

void CTransactionsTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Schedule();
}

void CTransactionsTab::Slice() {
    CFrameDecoder* decoder = m_frames.Decoder();
    if (!m_builder || decoder == nullptr) {
        return;
    }
    if (m_builder->Next() > decoder->ClosedFrameCount()) {
        // The decoder started again (the capture became shorter): so do the counts.
        Restart();
        return;
    }
    const std::uint64_t before = m_builder->Next();
    const bool done =
        m_builder->AddUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(kSliceMs));
    if (m_builder->Next() != before &&
        (done || !m_sincePublished.isValid() || m_sincePublished.elapsed() >= kRefreshMs)) {
        Publish();
    }
    if (!done) {
        m_sliceTimer.start();
    }
}

void CTransactionsTab::Finish() {
    if (m_builder) {
        m_builder->AddAll();
        Publish();
    }
}

void CTransactionsTab::Publish() {
    m_model.Refresh();
    ShowHistogram();
    m_sincePublished.start();
}

void CTransactionsTab::ShowHistogram() {
    const QModelIndex current = m_table->currentIndex();
    const int row = current.isValid() ? current.row() : CTransactionsModel::kTotalsRow;
    const TransactionRow* stats = m_model.StatsOfRow(row);
    const std::optional<CTransactionsModel::Key> key = m_model.KeyOfRow(row);
    m_chartTitle->setText(key ? tr("応答時間の分布: ユニット %1, %2")
                                    .arg(key->unit)
                                    .arg(CTransactionsModel::FunctionText(key->function))
                              : tr("応答時間の分布: すべて"));
    std::vector<HistogramBucket> buckets;
    for (std::size_t k = 0; k < ResponseTimes::kBuckets; ++k) {
        HistogramBucket b;
        b.label = BucketMilliseconds(k);
        b.count = stats != nullptr ? stats->times.histogram[k] : 0;
        b.tooltip = k + 1 < ResponseTimes::kBuckets
                        ? tr("%1 – %2 ms: %3").arg(b.label, BucketMilliseconds(k + 1)).arg(b.count)
                        : tr("%1 ms 以上: %2").arg(b.label).arg(b.count);
        buckets.push_back(b);
    }
    m_chart->SetBuckets(std::move(buckets));
}

void CTransactionsTab::OnCurrentRowChanged(int row) {
    ShowHistogram();
    if (row >= 0) {
        emit filterChosen(FilterOf(m_model.KeyOfRow(row)));
    }
}
