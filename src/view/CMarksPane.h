#pragma once

#include <QDockWidget>
#include <cstdint>

class CMarksModel;
class QTableView;

// The marks list, a dock beside the grid: the table of CMarksModel, its title telling the number of
// marks or how far their collection is. Double-click or Enter on a row asks to go to its word; F2 (or a
// click on the selected comment) edits the comment.
class CMarksPane final : public QDockWidget {
    Q_OBJECT

public:
    // `model` must outlive the pane.
    explicit CMarksPane(CMarksModel& model, QWidget* parent = nullptr);

    // Made when first asked for or shown.
    [[nodiscard]] QTableView* Table();

signals:
    void goToWord(std::uint64_t raw);

private:
    void UpdateTitle();

    CMarksModel& m_model;
    QTableView* m_table = nullptr; // null until first asked for
};
