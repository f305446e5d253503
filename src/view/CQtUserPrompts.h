#pragma once

#include "view/IUserPrompts.h"

#include <QPointer>
#include <QWidget>

// The real user: message boxes, file dialogs and a progress dialog, owned by `parent` once it is set
// (a message before the main window exists has no owner) or by the dialog that asked.
class CQtUserPrompts : public IUserPrompts {
public:
    void SetParent(QWidget* parent) { m_parent = parent; }

    void ShowMessage(QWidget* owner, const QString& text, const QString& caption, Icon icon) override;
    SaveAnswer AskSaveChanges(const QString& title) override;
    QString AskOpenFileName(const QString& folder) override;
    QString AskSaveFileName(const QString& suggestion) override;
    bool AskReplaceFile(const QString& path) override;
    RecoveryAnswer AskRecoverCapture(const QString& description) override;
    bool AskQuestion(QWidget* owner, const QString& text, Stake stake) override;
    FileProgress MakeProgress(const QString& label) override;

private:
    QPointer<QWidget> m_parent;
};
