/*
 * Counts the transactions of the decoded frames in short slices on the GUI thread and shows them
 * as a table beside a histogram of response times. Restart ties a new builder to the current
 * decoder, Schedule arms a timer, Slice counts a portion, and Publish brings table and histogram
 * up to date. The model reads the builder's statistics in place, so it has to let go of them
 * before the builder is destroyed. The current row selects what the histogram shows and which
 * filter is emitted, while the whole selection serves the clipboard.
 */
#include "view/CTransactionsTab.h"

#include "capture/CsvExport.h"
#include "view/CFramesModel.h"
#include "view/FrameCountSlice.h"
#include "view/charts/CHistogramChart.h"
#include "view/charts/ResponseTimeBuckets.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace {

// Only the starting width handed to the splitter.
constexpr int kChartWidth = 270;

} // namespace

CTransactionsTab::CTransactionsTab(CFramesModel& frames, QWidget* parent)
    : QWidget(parent), m_frames(frames), m_model(this) {
    m_table = new QTableView(this);
    m_table->setModel(&m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows for the clipboard; the current row alone sets the filter and the histogram.
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setShowGrid(false);
    m_table->setSortingEnabled(true);
    // There are no statistics yet: the model remembers the column and applies it when SetStats
    // supplies some.
    m_table->sortByColumn(CTransactionsModel::kUnit, Qt::AscendingOrder);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    const int digit = m_table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Counts of a week-long capture (tens of millions of frames) and times up to 5 s read whole.
    for (int column = 0; column < CTransactionsModel::kColumns; ++column) {
        // Eight characters hold 99999999 as well as "5000.000". With digits 8 pixels wide that
        // makes 8 * 8 + 8 = 72 pixels, unless the header needs more.
        const int chars = column == CTransactionsModel::kFunction ? 21 : 8;
        m_table->setColumnWidth(
            column, std::max(chars * digit + 8, m_table->horizontalHeader()->sectionSizeHint(column)));
    }

    m_chartTitle = new QLabel(this);
    m_chart = new CHistogramChart(this);
    ShowResponseTimeAxes(*m_chart);
    auto* chartBox = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartBox);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(m_chartTitle);
    chartLayout->addWidget(m_chart, 1);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_table);
    splitter->addWidget(chartBox);
    // The table wants the room of its eleven columns and of a scroll bar for many rows, so that no column
    // hides behind a horizontal one; the chart reads well narrower.
    int tableWidth = 2 * m_table->frameWidth() + m_table->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < CTransactionsModel::kColumns; ++column) {
        tableWidth += m_table->columnWidth(column);
    }
    splitter->setSizes({tableWidth, kChartWidth});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    m_sliceTimer.setSingleShot(true);
    // An interval of zero fires when control returns to the event loop, so input and painting get
    // their turn between slices.
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, &CTransactionsTab::Slice);
    connect(&m_frames, &CFramesModel::decoderRestarted, this, &CTransactionsTab::Restart);
    connect(&m_frames, &CFramesModel::progressChanged, this, &CTransactionsTab::Schedule);
    // Connected after setModel, which gives the table a new selection model.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { OnCurrentRowChanged(current.row()); });
    connect(m_table, &QTableView::activated, this, [this] { emit rowActivated(); });
    m_table->installEventFilter(this);
    // The decoder may exist already, in which case no signal would announce it.
    Restart();
}

QString CTransactionsTab::FilterOf(const std::optional<CTransactionsModel::Key>& key) {
    if (!key) {
        return {};
    }
    // Unit 17 with function 3 gives "unit=17 fn=3". The totals row has no key, and its empty text
    // stands for no restriction.
    return QStringLiteral("unit=%1 fn=%2").arg(key->unit).arg(key->function & 0x7F);
}

void CTransactionsTab::Restart() {
    m_sliceTimer.stop();
    // The model drops its pointer into the builder's statistics before the builder goes; in the
    // other order it would point at freed memory.
    m_model.SetStats(nullptr);
    m_builder.reset();
    if (CFrameDecoder* decoder = m_frames.Decoder(); decoder != nullptr) {
        m_builder = std::make_unique<CTransactionStatsBuilder>(*decoder, m_frames.Document().Words());
        m_model.SetStats(&m_builder->Stats());
    }
    // Resetting the model clears the current row without a currentRowChanged signal, so the
    // histogram is redrawn here.
    ShowHistogram();
    Schedule();
}

void CTransactionsTab::Schedule() {
    // A hidden tab counts nothing; showEvent makes up for the signals ignored meanwhile. An armed
    // timer is not started again.
    if (m_builder && isVisible() && !m_sliceTimer.isActive()) {
        m_sliceTimer.start();
    }
}

void CTransactionsTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Schedule();
}

void CTransactionsTab::Slice() {
    const std::uint64_t before = m_builder ? m_builder->Next() : 0;
    const std::optional<bool> done =
        CountFrameSlice(m_builder.get(), m_frames.Decoder(), kSliceMs, m_sliceTimer, [this] { Restart(); });
    // Nothing is published when the slice gave no result or the builder did not advance. Otherwise
    // a finished count shows at once and an unfinished one at most every kRefreshMs; the invalid
    // clock lets the very first result through.
    if (done && m_builder->Next() != before &&
        (*done || !m_sincePublished.isValid() || m_sincePublished.elapsed() >= kRefreshMs)) {
        Publish();
    }
}

void CTransactionsTab::Finish() {
    if (m_builder) {
        // Publishes without regard to visibility or kRefreshMs, so the table is current when this
        // returns.
        m_builder->AddAll();
        Publish();
    }
}

void CTransactionsTab::Publish() {
    // Comes first because it may move the current row, which ShowHistogram then looks up.
    m_model.Refresh();
    ShowHistogram();
    m_sincePublished.start();
}

void CTransactionsTab::ShowHistogram() {
    const QModelIndex current = m_table->currentIndex();
    // Without a current row the histogram covers all transactions.
    const int row = current.isValid() ? current.row() : CTransactionsModel::kTotalsRow;
    const TransactionRow* stats = m_model.StatsOfRow(row);
    const std::optional<CTransactionsModel::Key> key = m_model.KeyOfRow(row);
    m_chartTitle->setText(key ? tr("応答時間の分布: ユニット %1, %2")
                                    .arg(key->unit)
                                    .arg(CTransactionsModel::FunctionText(key->function))
                              : tr("応答時間の分布: すべて"));
    m_chart->SetBuckets(ResponseTimeBuckets(stats != nullptr ? &stats->times : nullptr));
}

QString CTransactionsTab::SelectedRowsCsv() const {
    const QHeaderView* header = m_table->horizontalHeader();
    std::vector<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        // Columns are gathered as they stand on screen, so moved columns are copied in their new
        // order and hidden ones are left out.
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column)) {
            columns.push_back(column);
        }
    }
    const auto line = [&](auto&& cell) {
        std::string text;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i != 0) {
                text += ',';
            }
            text += CsvField(cell(columns[i]).toStdString());
        }
        return text + "\r\n";
    };
    std::string csv = line([](int column) { return CTransactionsModel::WholeHeader(column); });
    // selectedRows() promises no order; the set puts the rows in display order. With nothing
    // selected the text is the header line alone.
    std::set<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        rows.insert(index.row());
    }
    for (const int row : rows) {
        csv += line([&](int column) { return m_model.data(m_model.index(row, column)).toString(); });
    }
    return QString::fromStdString(csv);
}

bool CTransactionsTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            // Accepting the override keeps the window's Copy command from taking the key.
            if (event->type() == QEvent::KeyPress) {
                QApplication::clipboard()->setText(SelectedRowsCsv());
            }
            event->accept();
            // Returning true also bypasses the table's own copy handling, which would take only
            // the current cell.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CTransactionsTab::OnCurrentRowChanged(int row) {
    ShowHistogram();
    // A row of -1 means that there is no current row, and then the filter is left as it is; the
    // totals row emits the empty filter.
    if (row >= 0) {
        emit filterChosen(FilterOf(m_model.KeyOfRow(row)));
    }
}
