#include "app/shell/UiLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <array>

namespace {

// "en", "en_US", "en.UTF-8", "en@euro": the language part is exactly `code`.
[[nodiscard]] bool NamesLanguage(QByteArrayView locale, QByteArrayView code) {
    if (!locale.startsWith(code)) {
        return false;
    }
    return locale.size() == code.size() || QByteArrayView("_.@").contains(locale.at(code.size()));
}

// A catalogue that is not there leaves the texts in their source language.
void Install(QCoreApplication& app, const QString& name, const QString& directory) {
    auto* translator = new QTranslator(&app);
    if (translator->load(name, directory)) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

} // namespace

UiLanguage ChooseUiLanguage(const EnvironmentReader& environment) {
    for (const QByteArray& entry : environment("LANGUAGE").split(':')) {
        if (NamesLanguage(entry, "en")) {
            return UiLanguage::English;
        }
        if (NamesLanguage(entry, "ja")) {
            return UiLanguage::Japanese;
        }
    }
    for (const char* name : std::array{"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = environment(name);
        if (!value.isEmpty()) {
            const bool japanese =
                NamesLanguage(value, "ja") || NamesLanguage(value, "C") || NamesLanguage(value, "POSIX");
            return japanese ? UiLanguage::Japanese : UiLanguage::English;
        }
    }
    return UiLanguage::Japanese;
}

QLocale ProgramLocale(UiLanguage language, const QLocale& system) {
    if (language == UiLanguage::English) {
        return system.language() == QLocale::English ? system
                                                     : QLocale(QLocale::English, QLocale::UnitedStates);
    }
    return system.language() == QLocale::Japanese ? system : QLocale(QLocale::Japanese, QLocale::Japan);
}

UiLanguage InstallTranslations(QCoreApplication& app) {
    const UiLanguage language = ChooseUiLanguage([](const char* name) { return qgetenv(name); });
    QLocale::setDefault(ProgramLocale(language, QLocale::system()));
    if (language == UiLanguage::English) {
        // Qt's own texts are English already.
        Install(app, QStringLiteral("vantrel_en"), QStringLiteral(":/i18n"));
    } else {
        // Without Debian's qt6-translations-l10n Qt's dialogs stay English; the program's texts do not
        // depend on it.
        Install(app, QStringLiteral("qt_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
    return language;
}
