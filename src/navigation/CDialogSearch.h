#pragma once

#include "navigation/SearchState.h"

#include <QDialog>

class IUserPrompts;
class QLineEdit;
class QRadioButton;

// The search dialog (Ctrl+F). "上候補" and "下候補" check the entry, store it in g_searchMode and
// g_searchText and end the dialog with Accepted; Backward() then tells which one ended it. Enter does
// nothing, Escape and "キャンセル" end it with Rejected and change nothing.
class CDialogSearch final : public QDialog {
    Q_OBJECT

public:
    explicit CDialogSearch(IUserPrompts& prompt, QWidget* parent = nullptr);

    [[nodiscard]] bool Backward() const { return m_backward; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnModeClicked();
    void OnCandidate(bool backward);
    [[nodiscard]] SearchMode CheckedMode() const;

    IUserPrompts& m_prompt;
    QLineEdit* m_edit = nullptr;
    QRadioButton* m_modeText = nullptr;
    QRadioButton* m_modeDecimal = nullptr;
    QRadioButton* m_modeHex = nullptr;
    bool m_backward = false;
};
