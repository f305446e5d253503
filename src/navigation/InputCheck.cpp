#include "navigation/InputCheck.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

[[nodiscard]] bool IsDecimalDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
[[nodiscard]] bool IsHexDigit(QChar c) {
    return IsDecimalDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

[[nodiscard]] InputCheck Refuse(InputVerdict verdict, const char* message) {
    return {verdict, QCoreApplication::translate("InputCheck", message)};
}

} // namespace

InputCheck CheckDecimalInput(const QString& text) {
    if (text.size() > 3) {
        return Refuse(InputVerdict::RefuseKeepFocus, kDecimalInputMessage);
    }
    if (!std::all_of(text.begin(), text.end(), IsDecimalDigit) || (!text.isEmpty() && text.toInt() > 255)) {
        return Refuse(InputVerdict::RefuseFocusEdit, kDecimalInputMessage);
    }
    return {};
}

InputCheck CheckHexInput(const QString& text) {
    if (text.size() > 2) {
        return Refuse(InputVerdict::RefuseFocusEdit, kHexInputMessage);
    }
    if (!std::all_of(text.begin(), text.end(), IsHexDigit)) {
        return Refuse(InputVerdict::RefuseKeepFocus, kHexInputMessage);
    }
    return {};
}

QString InputErrorCaption() {
    return QCoreApplication::translate("InputCheck", kInputErrorCaption);
}
