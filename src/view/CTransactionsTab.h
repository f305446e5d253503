#pragma once

#include "decode/TransactionStats.h"
#include "view/CTransactionsModel.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class CFramesModel;
class CHistogramChart;
class QLabel;
class QTableView;

// The frames pane's 取引 tab: the Modbus transactions of the frames decoded so far, one row per unit and
// function, and the histogram of the chosen row's response times. Counted a few milliseconds at a time
// on the window's thread as frames come, and only while the tab is shown (it catches up when shown).
// Choosing a row asks for the frames list's filter that shows the row's frames.
class CTransactionsTab : public QWidget {
    Q_OBJECT

public:
    // `frames` must outlive the tab.
    explicit CTransactionsTab(CFramesModel& frames, QWidget* parent = nullptr);

    [[nodiscard]] CTransactionsModel& Model() { return m_model; }
    [[nodiscard]] QTableView* Table() const { return m_table; }
    [[nodiscard]] CHistogramChart* Chart() const { return m_chart; }
    // Counts every frame decoded so far at once, shown or not (tests).
    void Finish();
    // The selected rows as CSV lines (RFC 4180, CRLF), the header line (the columns' whole names) first:
    // the columns as shown, in their order, the rows in the table's order (Ctrl+C).
    [[nodiscard]] QString SelectedRowsCsv() const;

    // The frames list's filter for a row: "unit=1 fn=3"; empty (every frame) for the totals.
    [[nodiscard]] static QString FilterOf(const std::optional<CTransactionsModel::Key>& key);

    // The longest a slice of counting holds the window's thread, and how often the table is refreshed
    // while a large capture is being counted (each refresh sums up the times again).
    static constexpr int kSliceMs = 8;
    static constexpr int kRefreshMs = 500;

signals:
    // The user chose a row: the filter that shows its frames.
    void filterChosen(const QString& filter);
    // The user activated a row (Enter, double-click): to see its frames.
    void rowActivated();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Restart();
    void Schedule();
    void Slice();
    void Publish();
    void ShowHistogram();
    void OnCurrentRowChanged(int row);

    CFramesModel& m_frames;
    std::unique_ptr<CTransactionStatsBuilder> m_builder;
    CTransactionsModel m_model;
    QTableView* m_table = nullptr;
    QLabel* m_chartTitle = nullptr;
    CHistogramChart* m_chart = nullptr;
    QTimer m_sliceTimer;
    QElapsedTimer m_sincePublished;
};
