#include "app/shell/TranslatedUserText.h"

#include "device/UserText.h"
#include "view/FileErrorText.h"

#include <QCoreApplication>
#include <QStringList>

QString TranslatedUserText(const std::string& text) {
    const std::size_t end = text.find(usertext::kSeparator);
    const std::string pattern = text.substr(0, end);
    const QString translated = QCoreApplication::translate("UserText", pattern.c_str());
    if (end == std::string::npos) {
        return translated;
    }
    QStringList arguments =
        QString::fromUtf8(text.data() + end + 1, static_cast<qsizetype>(text.size() - end - 1))
            .split(QChar(usertext::kSeparator));
    for (QString& argument : arguments) {
        if (argument.startsWith(QChar(usertext::kNestedMark))) {
            argument = QCoreApplication::translate("UserText", argument.mid(1).toUtf8().constData());
        } else if (argument.startsWith(QChar(usertext::kErrorNumberMark))) {
            argument = SystemErrorText(argument.mid(1).toInt());
        }
    }
    // One pass, so that a path holding "%1" is never filled in again.
    QString result;
    for (qsizetype i = 0; i < translated.size(); ++i) {
        const qsizetype number = i + 1 < translated.size() ? translated[i + 1].digitValue() : -1;
        if (translated[i] == u'%' && number >= 1 && number <= arguments.size()) {
            result += arguments[number - 1];
            ++i;
        } else {
            result += translated[i];
        }
    }
    return result;
}
