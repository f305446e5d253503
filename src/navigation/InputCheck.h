#pragma once

#include <QString>

// The verdict on a number typed into the search dialog, and what the dialog does on refusal: show
// `message` with caption InputErrorCaption(), empty the edit box and, for RefuseFocusEdit, put the focus
// into it.
enum class InputVerdict { Accept, RefuseKeepFocus, RefuseFocusEdit };

struct InputCheck {
    InputVerdict verdict = InputVerdict::Accept;
    QString message;
};

// The source texts; `message` and InputErrorCaption() are their translations.
inline constexpr const char* kInputErrorCaption = QT_TRANSLATE_NOOP("InputCheck", "入力エラー");
inline constexpr const char* kDecimalInputMessage =
    QT_TRANSLATE_NOOP("InputCheck", "0 ～ 255 の整数を入力してください。");
inline constexpr const char* kHexInputMessage =
    QT_TRANSLATE_NOOP("InputCheck", "00 ～ FF の16進数を入力してください。");

[[nodiscard]] QString InputErrorCaption();

// More than 3 characters: refused, focus kept; a non-digit or a value above 255: refused, focus to the
// edit box. The empty text is accepted.
[[nodiscard]] InputCheck CheckDecimalInput(const QString& text);
// More than 2 characters: refused, focus to the edit box; a character that is no hexadecimal digit:
// refused, focus kept. The empty text is accepted.
[[nodiscard]] InputCheck CheckHexInput(const QString& text);
