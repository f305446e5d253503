#pragma once

#include "decode/FramingOptions.h"
#include "view/CFramesModel.h"

#include <QWidget>
#include <optional>

class CTransactionsTab;
class CProtocolSuggestion;
class CVantrelView;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTableView;

// The frames pane beside the grid: the framing rule, a filter field and the list of frames, following the
// grid's cursor and followed by it, and in a second tab the transactions, whose rows set the filter. Choosing
// a frame puts the grid's cursor on its first word; moving the grid's cursor chooses the frame that holds the
// word. With the latest-data option on, the list follows the newest frame as the grid follows the newest
// word.
class CFramesPane : public QWidget {
    Q_OBJECT

public:
    // `view` must outlive the pane.
    explicit CFramesPane(CVantrelView* view, QWidget* parent = nullptr);

    [[nodiscard]] CFramesModel& Model() { return m_model; }
    [[nodiscard]] QTableView* List() const { return m_list; }
    [[nodiscard]] QLineEdit* FilterField() const { return m_filter; }
    [[nodiscard]] QComboBox* ProtocolBox() const { return m_protocol; }
    // The tabs: the list of frames (kFramesTab) and the transactions (kTransactionsTab).
    [[nodiscard]] QTabWidget* Tabs() const { return m_tabs; }
    [[nodiscard]] CTransactionsTab* Transactions() const { return m_transactions; }
    static constexpr int kFramesTab = 0;
    static constexpr int kTransactionsTab = 1;
    // The line that suggests a protocol after an open or a Start with none chosen.
    [[nodiscard]] CProtocolSuggestion* Suggestion() const { return m_suggestion; }

    // The framing chosen, none for なし.
    void SetFraming(const std::optional<FramingOptions>& framing);
    [[nodiscard]] std::optional<FramingOptions> ChosenFraming() const;
    // The frames of the selected rows as lines of the frames CSV, for the clipboard.
    [[nodiscard]] QString SelectedFramesCsv() const;
    // Whether the box is monitoring: only then does the list follow the newest frame, as the grid follows
    // only the words that come in (an opened capture's frames, decoded in slices, are no news).
    void SetMonitoring(bool monitoring) { m_monitoring = monitoring; }
    // Moves the keyboard focus between the grid and the list (or the transactions' table when shown).
    void SwitchFocus();

signals:
    // The user chose another framing rule (or its gap, terminator).
    void framingChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFramingEdited();
    // Home and End in the list: the first or last frame, with `extend` (Shift) chosen from the current one.
    void GoToEnd(bool last, bool extend);
    void OnFilterEdited();
    void OnCurrentRowChanged(int row);
    void OnCursorChanged();
    void OnRowsAppended();
    void ShowProgress(std::uint64_t wordsDone, std::uint64_t wordsTotal, std::uint64_t framesTested,
                      std::uint64_t framesTotal);
    void GoToFrameInGrid(int row, bool focusGrid);

    CVantrelView* m_view;
    CFramesModel m_model;
    QComboBox* m_protocol = nullptr;
    QSpinBox* m_gap = nullptr;
    QLineEdit* m_terminator = nullptr;
    QLineEdit* m_filter = nullptr;
    QLabel* m_progress = nullptr;
    CProtocolSuggestion* m_suggestion = nullptr;
    QTableView* m_list = nullptr;
    QTabWidget* m_tabs = nullptr;
    CTransactionsTab* m_transactions = nullptr;
    bool m_monitoring = false;
    bool m_following = false;        // one view moves the other: no echo back
    bool m_filterUnreadable = false; // the field's text names a condition that cannot be read
};
