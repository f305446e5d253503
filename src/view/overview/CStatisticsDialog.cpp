#include "view/overview/CStatisticsDialog.h"

#include "capture/CaptureExport.h"
#include "view/overview/StatisticsReport.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

CStatisticsDialog::CStatisticsDialog(const WordStore& words, LineTiming timing, QWidget* parent)
    : QDialog(parent), m_words(words), m_timing(timing), m_range(new QComboBox), m_table(new QTableWidget) {
    setWindowTitle(tr("統計"));
    m_range->addItems({tr("すべてのワード"), tr("最初のマークから最後のマークまで")});
    m_table->setColumnCount(2);
    m_table->setHorizontalHeaderLabels({tr("項目"), tr("値")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QPushButton* copy = buttons->addButton(tr("コピー"), QDialogButtonBox::ActionRole);
    QPushButton* csv = buttons->addButton(tr("CSV に保存..."), QDialogButtonBox::ActionRole);
    connect(copy, &QPushButton::clicked, this, &CStatisticsDialog::Copy);
    connect(csv, &QPushButton::clicked, this, &CStatisticsDialog::AskAndSaveCsv);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_range, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!ShowMarkedRange(index == 1)) {
            m_range->setCurrentIndex(0);
        }
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_range);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    resize(460, 560);
    Recount();
}

bool CStatisticsDialog::ShowMarkedRange(bool marked) {
    const bool possible = !marked || MarkedRange(m_words).has_value();
    m_marked = marked && possible;
    Recount();
    return possible;
}

void CStatisticsDialog::Recount() {
    const ExportRange range = m_marked ? *MarkedRange(m_words) : WholeCapture(m_words);
    m_stats = ComputeStatistics(m_words, range.begin, range.end, m_timing);
    const std::vector<StatisticsRow> rows = StatisticsRows(m_stats);
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        m_table->setItem(static_cast<int>(i), 0, new QTableWidgetItem(rows[i].label));
        auto* value = new QTableWidgetItem(rows[i].value);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(static_cast<int>(i), 1, value);
    }
    m_table->resizeColumnToContents(0);
}

void CStatisticsDialog::Copy() const {
    QGuiApplication::clipboard()->setText(StatisticsText(m_stats));
}

bool CStatisticsDialog::SaveCsv(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(StatisticsCsv(m_stats).toUtf8());
    return file.commit();
}

void CStatisticsDialog::AskAndSaveCsv() {
    const QString path = QFileDialog::getSaveFileName(this, tr("CSV に保存"), QString(), tr("CSV (*.csv)"));
    if (!path.isEmpty() && !SaveCsv(path)) {
        QMessageBox::warning(this, windowTitle(), tr("%1 に書き出せませんでした").arg(path));
    }
}
