#pragma once

#include <QDialog>
#include <cstdint>

class IUserPrompts;
class QLabel;
class QLineEdit;
class QRadioButton;

// "ジャンプ" (Ctrl+G): a word number (its raw index) or an estimated time from the start of the capture.
// OK checks the entry against the capture's `wordCount` words and ends the dialog with Accepted only
// when it is valid; otherwise it says what to type and stays. The choice of number or time is kept for
// the next time.
class CDialogGoTo final : public QDialog {
    Q_OBJECT

public:
    enum class Target { Word, Time };

    CDialogGoTo(IUserPrompts& prompt, std::uint64_t wordCount, QWidget* parent = nullptr);

    [[nodiscard]] Target GetTarget() const;
    // The raw index (Word) or the time in microseconds (Time), once accepted.
    [[nodiscard]] std::uint64_t Value() const { return m_value; }

private:
    void OnTargetClicked();
    void OnOk();

    IUserPrompts& m_prompt;
    std::uint64_t m_wordCount;
    QRadioButton* m_byWord = nullptr;
    QRadioButton* m_byTime = nullptr;
    QLineEdit* m_edit = nullptr;
    QLabel* m_hint = nullptr;
    std::uint64_t m_value = 0;
};
