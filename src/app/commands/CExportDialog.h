#pragma once

#include "app/commands/IExportPrompts.h"

#include <QDialog>
#include <utility>
#include <vector>

class QCheckBox;
class QRadioButton;

// "エクスポート": the format (one option per row of the export formats' table) and the range (every word, or
// the first to the last mark, offered only when the capture has marks), and whether only the frames the
// frames pane's filter passes are written (offered when a filter is set, for the formats written frame by
// frame; off each time). The last format and range are offered again.
class CExportDialog final : public QDialog {
    Q_OBJECT

public:
    explicit CExportDialog(bool hasMarks, bool hasFilter = false, QWidget* parent = nullptr);
    [[nodiscard]] QCheckBox* FilterBox() const { return m_filtered; }

    // The choice shown now (after Accepted: the user's).
    [[nodiscard]] IExportPrompts::Choice GetChoice() const;

private:
    void Remember();
    void UpdateFilterBox();

    std::vector<std::pair<ExportFormat, QRadioButton*>> m_formats; // in the table's order
    QRadioButton* m_all = nullptr;
    QRadioButton* m_marks = nullptr;
    QCheckBox* m_filtered = nullptr;
    bool m_hasFilter = false;
};
