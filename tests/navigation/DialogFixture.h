#pragma once

#include "navigation/IUserPrompt.h"

#include <QFont>
#include <QString>
#include <QWidget>
#include <vector>

// The application maps the dialog face onto an installed Japanese font; tests do the same.
inline void UseDialogFace() {
    QFont::insertSubstitution(QStringLiteral("MS Shell Dlg"), QStringLiteral("IPAGothic"));
}

class RecordingPrompt final : public IUserPrompt {
public:
    struct Message {
        QWidget* owner;
        QString text;
        QString caption;
    };
    void ShowMessage(QWidget* owner, const QString& text, const QString& caption) override {
        messages.push_back({owner, text, caption});
    }
    std::vector<Message> messages;
};
