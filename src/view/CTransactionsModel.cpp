/*
 * Presents transaction statistics owned by someone else as a sortable table with a fixed totals
 * row on top. Display row 0 is the total, and display row r stands for m_stats->rows[m_order[r -
 * 1]], so sorting moves only the indexes in m_order. The response time figures are cached in
 * m_figures under the index of the statistics row, which makes them independent of the sort order.
 * After the statistics have grown, Refresh updates the figures, appends the new rows and then
 * sorts; the figures come first because both sorting and display read them.
 */
#include "view/CTransactionsModel.h"

#include "decode/ModbusFunctions.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>

namespace {

// RowAt returns a reference, so a row out of range needs an object that outlives the call.
const TransactionRow kNoRow;

// 1500 microseconds become "1.500"; a missing time becomes an empty text rather than a zero.
QString Milliseconds(const std::optional<double>& microseconds) {
    return microseconds ? QString::number(*microseconds / 1000.0, 'f', 3) : QString();
}

std::uint64_t CountOf(const TransactionRow& row, int column) {
    switch (column) {
    case CTransactionsModel::kRequests:
        return row.requests;
    case CTransactionsModel::kResponses:
        return row.responses;
    case CTransactionsModel::kExceptions:
        return row.exceptions;
    case CTransactionsModel::kTimeouts:
        return row.timeouts;
    case CTransactionsModel::kCrcErrors:
        return row.crcErrors;
    default:
        return 0;
    }
}

std::optional<double> FigureOf(const ResponseTimeFigures& f, int column) {
    switch (column) {
    case CTransactionsModel::kMinimum:
        return f.min;
    case CTransactionsModel::kMedian:
        return f.median;
    case CTransactionsModel::kPercentile99:
        return f.p99;
    case CTransactionsModel::kMaximum:
        return f.max;
    default:
        return std::nullopt;
    }
}

} // namespace

CTransactionsModel::CTransactionsModel(QObject* parent) : QAbstractTableModel(parent) {}

// The caches are emptied because they belong to the previous statistics: a count that happened to
// match would keep an old figure. The figures are filled before Order, whose SortValue reads them.
void CTransactionsModel::SetStats(const TransactionStats* stats) {
    beginResetModel();
    m_stats = stats;
    m_order.clear();
    m_figures.clear();
    m_totalFigures = {};
    if (m_stats != nullptr) {
        for (std::size_t i = 0; i < m_stats->rows.size(); ++i) {
            m_order.push_back(i);
        }
        UpdateFigures();
        Order();
    }
    endResetModel();
}

// Relies on statistics rows only being added at the end: the indexes in m_order and the cached
// figures keep their meaning as long as no row moves or disappears.
void CTransactionsModel::Refresh() {
    if (m_stats == nullptr) {
        return;
    }
    UpdateFigures();
    const std::size_t have = m_order.size();
    const std::size_t rows = m_stats->rows.size();
    if (rows > have) {
        // Display rows are one ahead of the indexes because of the totals: with 3 rows known and 5
        // present, rows 4 to 5 are inserted. They go in at the end first, and Resort then moves
        // them to their places.
        beginInsertRows({}, static_cast<int>(have) + 1, static_cast<int>(rows));
        for (std::size_t i = have; i < rows; ++i) {
            m_order.push_back(i);
        }
        endInsertRows();
    }
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
    Resort();
}

void CTransactionsModel::UpdateFigures() {
    m_figures.resize(m_stats->rows.size());
    for (std::size_t i = 0; i < m_stats->rows.size(); ++i) {
        const ResponseTimes& times = m_stats->rows[i].times;
        // The figures are taken again only where the number of times has changed. A new entry
        // starts with the count ~0, so it is filled even when its row has no times yet.
        if (m_figures[i].count != times.count) {
            m_figures[i] = {times.count, Figures(times)};
        }
    }
    if (m_totalFigures.count != m_stats->total.times.count) {
        m_totalFigures = {m_stats->total.times.count, Figures(m_stats->total.times)};
    }
}

// All columns compare as double, which holds counts exactly up to 2^53.
double CTransactionsModel::SortValue(std::size_t statsRow, int column) const {
    const TransactionRow& row = m_stats->rows[statsRow];
    switch (column) {
    case kUnit:
        return row.unit;
    case kFunction:
        return row.function;
    case kMinimum:
    case kMedian:
    case kPercentile99:
    case kMaximum:
        // Rows without a time sort below every time.
        return FigureOf(m_figures[statsRow].figures, column).value_or(-1.0);
    default:
        return static_cast<double>(CountOf(row, column));
    }
}

void CTransactionsModel::Order() {
    // Orders by unit, then by function, as long as functions stay below 128: unit 1 with function
    // 127 gives 255, unit 2 with function 3 gives 259.
    const auto keyOf = [&](std::size_t i) { return m_stats->rows[i].unit * 128 + m_stats->rows[i].function; };
    std::sort(m_order.begin(), m_order.end(),
              [&](std::size_t a, std::size_t b) { return keyOf(a) < keyOf(b); });
    if (m_sortColumn < 0) {
        return;
    }
    // The stable sort on top keeps rows with equal values in unit and function order. Descending
    // compares with > instead of reversing the list, so equal rows stay in that order there too.
    std::stable_sort(m_order.begin(), m_order.end(), [&](std::size_t a, std::size_t b) {
        const double x = SortValue(a, m_sortColumn);
        const double y = SortValue(b, m_sortColumn);
        return m_sortOrder == Qt::AscendingOrder ? x < y : x > y;
    });
}

void CTransactionsModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kColumns) {
        return;
    }
    // Kept even without statistics, so that the next SetStats orders by it.
    m_sortColumn = column;
    m_sortOrder = order;
    if (m_stats != nullptr) {
        Resort();
    }
}

void CTransactionsModel::Resort() {
    // Must be emitted before the persistent indexes are read, since views may create some of their
    // own in answer to it.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::optional<Key>> keys;
    for (const QModelIndex& i : before) {
        // Once Order has run, a row number stands for another row, so each index is remembered by
        // its unit and function. A row without a key is the totals row, which does not move.
        keys.push_back(KeyOfRow(i.row()));
    }
    Order();
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        const auto& key = keys[static_cast<std::size_t>(i)];
        after << index(key ? RowOfKey(*key) : kTotalsRow, before[i].column());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::optional<CTransactionsModel::Key> CTransactionsModel::KeyOfRow(int row) const {
    // The last valid row equals m_order.size(), because row 1 maps to m_order[0].
    if (m_stats == nullptr || row <= kTotalsRow || row > static_cast<int>(m_order.size())) {
        return std::nullopt;
    }
    const TransactionRow& r = m_stats->rows[m_order[static_cast<std::size_t>(row - 1)]];
    return Key{r.unit, r.function};
}

int CTransactionsModel::RowOfKey(Key key) const {
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        const TransactionRow& r = m_stats->rows[m_order[i]];
        // Modbus sets the top bit of the function code in an exception response; masking it lets
        // 0x83 find the row of function 3.
        if (r.unit == key.unit && r.function == (key.function & 0x7F)) {
            return static_cast<int>(i) + 1;
        }
    }
    return -1;
}

const TransactionRow* CTransactionsModel::StatsOfRow(int row) const {
    if (m_stats == nullptr || row < kTotalsRow || row >= rowCount()) {
        return nullptr;
    }
    return &RowAt(row);
}

const TransactionRow& CTransactionsModel::RowAt(int row) const {
    if (row == kTotalsRow) {
        return m_stats->total;
    }
    // A negative row wraps to a huge index here and so ends at kNoRow as well. m_stats must not be
    // null.
    const std::size_t i = static_cast<std::size_t>(row - 1);
    return i < m_order.size() ? m_stats->rows[m_order[i]] : kNoRow;
}

const ResponseTimeFigures& CTransactionsModel::FiguresAt(int row) const {
    if (row == kTotalsRow) {
        return m_totalFigures.figures;
    }
    // Has no range check of its own: data() has compared the row with rowCount() before it calls
    // this.
    return m_figures[m_order[static_cast<std::size_t>(row - 1)]].figures;
}

QString CTransactionsModel::FunctionText(std::uint8_t function) {
    // The exception bit is dropped, so 0x83 reads the same as 3.
    const ModbusFunctionInfo* info = FindModbusFunction(function & 0x7F);
    if (info == nullptr) {
        return QString::number(function & 0x7F);
    }
    return QStringLiteral("%1 %2").arg(function & 0x7F).arg(QString::fromLatin1(info->name));
}

int CTransactionsModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows. With statistics there is at
    // least the totals row, even before the first transaction.
    if (parent.isValid() || m_stats == nullptr) {
        return 0;
    }
    return static_cast<int>(m_order.size()) + 1;
}

int CTransactionsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QString CTransactionsModel::WholeHeader(int section) {
    // The same texts as the headers; a language may shorten its headers to fit the columns.
    switch (section) {
    case kUnit:
        // The second argument of tr sets these texts apart from the equal ones in headerData, so
        // each can have its own translation.
        return tr("ユニット", "whole header");
    case kFunction:
        return tr("ファンクション", "whole header");
    case kRequests:
        return tr("要求", "whole header");
    case kResponses:
        return tr("応答", "whole header");
    case kExceptions:
        return tr("例外", "whole header");
    case kTimeouts:
        return tr("タイムアウト", "whole header");
    case kCrcErrors:
        return tr("CRC エラー", "whole header");
    case kMinimum:
        return tr("最小(ms)", "whole header");
    case kMedian:
        return tr("中央値(ms)", "whole header");
    case kPercentile99:
        return tr("99%(ms)", "whole header");
    case kMaximum:
        return tr("最大(ms)", "whole header");
    default:
        return {};
    }
}

QVariant CTransactionsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::ToolTipRole) {
        QString explanation;
        switch (section) {
        case kTimeouts:
            explanation = tr("次の要求までに応答のなかった要求");
            break;
        case kCrcErrors:
            explanation = tr("チェックサムの合わないフレーム");
            break;
        case kMinimum:
        case kMedian:
        case kPercentile99:
        case kMaximum:
            explanation = tr("要求の最後の文字の終わりから応答の最初の文字の始まりまで (ms)");
            break;
        default:
            break;
        }
        const QString whole = WholeHeader(section);
        // The full name always comes first, so a shortened header can be read in its tooltip even
        // where there is no explanation.
        return explanation.isEmpty() ? whole : whole + QLatin1Char('\n') + explanation;
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case kUnit:
        return tr("ユニット");
    case kFunction:
        return tr("ファンクション");
    case kRequests:
        return tr("要求");
    case kResponses:
        return tr("応答");
    case kExceptions:
        return tr("例外");
    case kTimeouts:
        return tr("タイムアウト");
    case kCrcErrors:
        return tr("CRC エラー");
    case kMinimum:
        return tr("最小(ms)");
    case kMedian:
        return tr("中央値(ms)");
    case kPercentile99:
        return tr("99%(ms)");
    case kMaximum:
        return tr("最大(ms)");
    default:
        return {};
    }
}

QVariant CTransactionsModel::data(const QModelIndex& index, int role) const {
    if (m_stats == nullptr || !index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const int column = index.column();
    const bool totals = index.row() == kTotalsRow;
    const TransactionRow& row = RowAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case kUnit:
            return totals ? tr("すべて") : QString::number(row.unit);
        case kFunction:
            return totals ? QString() : FunctionText(row.function);
        case kMinimum:
        case kMedian:
        case kPercentile99:
        case kMaximum:
            return Milliseconds(FigureOf(FiguresAt(index.row()), column));
        default:
            return QString::number(CountOf(row, column));
        }
    case Qt::TextAlignmentRole:
        // Texts are aligned left and numbers right; in the unit column only the totals row holds a
        // text.
        if (column == kFunction || (totals && column == kUnit)) {
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        }
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
        if (totals) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::ForegroundRole:
        // Only a count above zero turns red, in the totals row as well as in the others.
        if ((column == kTimeouts || column == kCrcErrors || column == kExceptions) &&
            CountOf(row, column) > 0) {
            return QBrush(QColor(170, 0, 0));
        }
        return {};
    case Qt::ToolTipRole:
        if (totals) {
            return tr("%1 フレーム, うちエラー %2 (どのユニットにも属さない CRC エラーを含む)")
                .arg(m_stats->frames)
                .arg(m_stats->errors);
        }
        return tr("選ぶとフレーム一覧をこのユニットとファンクションに絞ります");
    default:
        return {};
    }
}
