#include "view/CMarksPane.h"

#include "view/CMarksModel.h"
#include "view/COnFirstShow.h"

#include <QHeaderView>
#include <QTableView>

CMarksPane::CMarksPane(CMarksModel& model, QWidget* parent) : QDockWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("marksPane"));
    // The table is made, and goes into the dock, when the dock first shows (or a caller asks for it): a
    // hidden dock lays nothing out.
    new COnFirstShow(*this, [this] { setWidget(Table()); });
    connect(&m_model, &CMarksModel::collectionChanged, this, &CMarksPane::UpdateTitle);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &CMarksPane::UpdateTitle);
    UpdateTitle();
}

QTableView* CMarksPane::Table() {
    if (m_table != nullptr) {
        return m_table;
    }
    m_table = new QTableView(this);
    m_table->hide(); // until the dock shows it
    m_table->setObjectName(QStringLiteral("marksTable"));
    m_table->setModel(&m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_table->setWordWrap(false);
    // Rows of one height: the view then never measures a million of them.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    const int digit = m_table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    m_table->setColumnWidth(CMarksModel::WordColumn, 11 * digit);
    m_table->setColumnWidth(CMarksModel::TimeColumn, 15 * digit);
    m_table->setColumnWidth(CMarksModel::ContentColumn, 12 * digit);
    // Room for the three columns and the start of a comment.
    m_table->setMinimumWidth(58 * digit);
    connect(m_table, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { emit goToWord(m_model.RawIndexOf(index.row())); });
    return m_table;
}

void CMarksPane::UpdateTitle() {
    if (m_model.Collecting()) {
        setWindowTitle(tr("マーク一覧 (集めています... %1%)").arg(m_model.PercentCollected()));
    } else {
        setWindowTitle(tr("マーク一覧 (%1 件)").arg(m_model.rowCount()));
    }
}
