#pragma once

#include "navigation/ByteSequence.h"

#include <QDialog>
#include <optional>

class IUserPrompts;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The find of a byte sequence (Ctrl+Shift+F), a window that stays open beside the grid: the sequence in
// hexadecimal or as text (letters in either case on request), the direction it travelled, and the number
// of hits in the whole capture. "前を検索" and "次を検索" check the entry and ask for the hit before or
// after the cursor through `findRequested`; a refused entry is told and nothing is looked for.
class CDialogFindBytes final : public QDialog {
    Q_OBJECT

public:
    explicit CDialogFindBytes(IUserPrompts& prompt, QWidget* parent = nullptr);

    // The entry as a sequence; nullopt, told to the user, when it is none.
    [[nodiscard]] std::optional<ByteSequence> CheckedSequence();
    // The count line: the hits so far and, while counting, the share of the capture counted.
    void ShowCount(std::uint64_t hits, bool counted, int percent);

signals:
    void findRequested(const ByteSequence& sequence, bool backward);

private:
    void OnModeChanged();
    void OnFind(bool backward);

    IUserPrompts& m_prompt;
    QLineEdit* m_edit = nullptr;
    QRadioButton* m_hex = nullptr;
    QRadioButton* m_text = nullptr;
    QCheckBox* m_ignoreCase = nullptr;
    QComboBox* m_lane = nullptr;
    QLabel* m_count = nullptr;
};
