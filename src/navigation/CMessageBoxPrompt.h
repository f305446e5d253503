#pragma once

#include "navigation/IUserPrompt.h"

class CMessageBoxPrompt final : public IUserPrompt {
public:
    CMessageBoxPrompt() = default;

    void ShowMessage(QWidget* owner, const QString& text, const QString& caption) override;
};
