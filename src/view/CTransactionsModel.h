#pragma once

#include "decode/TransactionStats.h"

#include <QAbstractTableModel>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The Modbus transactions as a table: the totals first, then one row per unit and function with its
// counts and response times, sortable by any column (the totals stay first). It reads the statistics
// it is given where they are, so that they grow without a copy; Refresh() after they changed.
class CTransactionsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        kUnit,
        kFunction,
        kRequests,
        kResponses,
        kExceptions,
        kTimeouts,
        kCrcErrors,
        kMinimum,
        kMedian,
        kPercentile99,
        kMaximum,
        kColumns
    };
    static constexpr int kTotalsRow = 0;

    struct Key {
        std::uint8_t unit = 0;
        std::uint8_t function = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };

    explicit CTransactionsModel(QObject* parent = nullptr);

    // Shows `stats`, which must stay valid until the next call (nullptr: no rows at all).
    void SetStats(const TransactionStats* stats);
    // The statistics grew: new rows, new figures (the times of the rows that changed are summed up again).
    void Refresh();

    // The unit and function of a row; none for the totals row.
    [[nodiscard]] std::optional<Key> KeyOfRow(int row) const;
    // The row of a unit and function, -1 when there is none.
    [[nodiscard]] int RowOfKey(Key key) const;
    // The statistics of a row (the totals for kTotalsRow), nullptr when there is none.
    [[nodiscard]] const TransactionRow* StatsOfRow(int row) const;
    // A function code by its name: "3 Read Holding Registers", "65" for one Modbus does not name.
    [[nodiscard]] static QString FunctionText(std::uint8_t function);
    // A column's name in full, where its header may be shortened to fit (the header's tooltip, the
    // clipboard's header line).
    [[nodiscard]] static QString WholeHeader(int section);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct Cached {
        std::uint64_t count = ~std::uint64_t{0}; // of the times the figures were taken from
        ResponseTimeFigures figures;
    };

    [[nodiscard]] const TransactionRow& RowAt(int row) const;
    [[nodiscard]] const ResponseTimeFigures& FiguresAt(int row) const;
    [[nodiscard]] double SortValue(std::size_t statsRow, int column) const;
    void UpdateFigures();
    void Order();
    // Orders the rows again, the persistent indexes (the selection) following them.
    void Resort();

    const TransactionStats* m_stats = nullptr;
    std::vector<std::size_t> m_order; // display row - 1 -> index into m_stats->rows
    std::vector<Cached> m_figures;    // by index into m_stats->rows
    Cached m_totalFigures;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
