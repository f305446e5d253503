#pragma once

#include "view/CQtUserPrompts.h"

// The real questions to the user, except that a message goes to stderr as "caption: text" and needs
// nobody to press OK, and the question about a left journal is told there too and answered as set (a
// deletion asked for is confirmed).
class CStderrPrompts final : public CQtUserPrompts {
public:
    explicit CStderrPrompts(RecoveryAnswer recovery = RecoveryAnswer::Keep) : m_recovery(recovery) {}

    void ShowMessage(QWidget* owner, const QString& text, const QString& caption, Icon icon) override;
    RecoveryAnswer AskRecoverCapture(const QString& description) override;
    // Told there too; an action is confirmed, a risk to the received words declined: an unattended run
    // never monitors without its journal.
    bool AskQuestion(QWidget* owner, const QString& text, Stake stake) override;

private:
    RecoveryAnswer m_recovery;
};
