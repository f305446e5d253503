#pragma once

#include "app/commands/IExportPrompts.h"

#include <QDialog>
#include <utility>
#include <vector>

class QRadioButton;

// "エクスポート": the format (one option per row of the export formats' table) and the range (every word, or
// the first to the last mark, offered only when the capture has marks). The last choice is offered again.
class CExportDialog final : public QDialog {
    Q_OBJECT

public:
    CExportDialog(bool hasMarks, QWidget* parent = nullptr);

    // The choice shown now (after Accepted: the user's).
    [[nodiscard]] IExportPrompts::Choice GetChoice() const;

private:
    void Remember();

    std::vector<std::pair<ExportFormat, QRadioButton*>> m_formats; // in the table's order
    QRadioButton* m_all = nullptr;
    QRadioButton* m_marks = nullptr;
};
