#pragma once

#include <QByteArray>
#include <functional>

class QCoreApplication;

// The language of every text the program shows. Japanese is the program's own; English is a catalogue.
enum class UiLanguage { Japanese, English };

using EnvironmentReader = std::function<QByteArray(const char* name)>;

// The language the environment asks for, read as gettext programs read it: the first entry of
// LANGUAGE that names Japanese or English, else the first of LC_ALL, LC_MESSAGES and LANG that is set.
// Everything that does not name English, the C and POSIX locales included, gives Japanese.
[[nodiscard]] UiLanguage ChooseUiLanguage(const EnvironmentReader& environment);

// Installs into `app` the program's catalogue and Qt's own for the language the environment asks for,
// so that Qt's dialogs speak the program's language. Returns the language chosen.
UiLanguage InstallTranslations(QCoreApplication& app);
