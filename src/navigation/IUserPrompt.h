#pragma once

class QString;
class QWidget;

// Messages to the user, behind an interface so that dialog logic runs in tests without blocking.
class IUserPrompt {
public:
    IUserPrompt() = default;
    IUserPrompt(const IUserPrompt&) = delete;
    IUserPrompt& operator=(const IUserPrompt&) = delete;
    virtual ~IUserPrompt() = default;

    // A modal message with only an OK button and no icon, owned by `owner`.
    virtual void ShowMessage(QWidget* owner, const QString& text, const QString& caption) = 0;
};
