#pragma once

#include "FakeUserPrompts.h"

#include <QFont>
#include <QString>
#include <QWidget>
#include <vector>

// The application maps the dialog face onto an installed Japanese font; tests do the same.
inline void UseDialogFace() {
    QFont::insertSubstitution(QStringLiteral("MS Shell Dlg"), QStringLiteral("IPAGothic"));
}

// The dialogs' user: each message with the window it belongs to and its icon.
class RecordingPrompt final : public FakeUserPrompts {
public:
    struct Message {
        QWidget* owner;
        QString text;
        QString caption;
        Icon icon;
    };
    void ShowMessage(QWidget* owner, const QString& text, const QString& caption, Icon icon) override {
        messages.push_back({owner, text, caption, icon});
    }
    std::vector<Message> messages;
};
