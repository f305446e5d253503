#pragma once

#include <QByteArray>
#include <QLocale>
#include <functional>

class QCoreApplication;

// The language of every text the program shows. Japanese is the program's own; English is a catalogue.
enum class UiLanguage { Japanese, English };

using EnvironmentReader = std::function<QByteArray(const char* name)>;

// The language the environment asks for, read as gettext programs read it: the first entry of
// LANGUAGE that names Japanese or English, else the first of LC_ALL, LC_MESSAGES and LANG that is set.
// A Japanese locale, the C and POSIX locales and no locale at all give Japanese, the program's own;
// every other locale English, which its users are likelier to read.
[[nodiscard]] UiLanguage ChooseUiLanguage(const EnvironmentReader& environment);

// The locale of the dates and numbers the program and Qt's dialogs write: the system's when it speaks
// the program's language, else that language's own, so that no date is in another language.
[[nodiscard]] QLocale ProgramLocale(UiLanguage language, const QLocale& system);

// Installs into `app` the program's catalogue and Qt's own for the language the environment asks for,
// so that Qt's dialogs speak the program's language, and makes ProgramLocale the default locale. Returns
// the language chosen.
UiLanguage InstallTranslations(QCoreApplication& app);
