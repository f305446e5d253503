// The language the environment asks for, the texts of the layers without Qt, and the English catalogue:
// every text of the sources is in it, translated, with the same placeholders and menu mnemonics.
#include "app/commands/CommandDefs.h"
#include "app/shell/TranslatedUserText.h"
#include "app/shell/UiLanguage.h"
#include "command/CommandIds.h"
#include "device/UserText.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>

namespace {

TEST(UiLanguage, FollowsLanguageThenTheFirstLocaleVariableSet) {
    struct Case {
        std::map<std::string, QByteArray> environment;
        UiLanguage expected;
    };
    const Case cases[] = {
        {{}, UiLanguage::Japanese},
        {{{"LANG", "C"}}, UiLanguage::Japanese},
        {{{"LANG", "POSIX"}}, UiLanguage::Japanese},
        {{{"LANG", "C.UTF-8"}}, UiLanguage::Japanese},
        {{{"LANG", "ja_JP.UTF-8"}}, UiLanguage::Japanese},
        {{{"LANG", "C.utf8"}}, UiLanguage::Japanese},
        {{{"LANG", "POSIX.UTF-8"}}, UiLanguage::Japanese},
        {{{"LANG", "ja_JP.eucJP"}}, UiLanguage::Japanese},
        {{{"LANG", "ja"}}, UiLanguage::Japanese},
        // Any locale of another language is English.
        {{{"LANG", "de_DE.UTF-8"}}, UiLanguage::English},
        {{{"LANG", "fr_FR@euro"}}, UiLanguage::English},
        {{{"LANG", "zh_CN.UTF-8"}}, UiLanguage::English},
        {{{"LANG", "Cyrl"}}, UiLanguage::English},
        {{{"LANG", "en_US.UTF-8"}}, UiLanguage::English},
        {{{"LANG", "en_GB"}}, UiLanguage::English},
        {{{"LANG", "en"}}, UiLanguage::English},
        {{{"LANG", "en@boldquot"}}, UiLanguage::English},
        // A language code that merely begins with "ja" is not Japanese.
        {{{"LANG", "jam_JM"}}, UiLanguage::English},
        // LC_ALL over LC_MESSAGES over LANG; an empty variable is not set.
        {{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, UiLanguage::Japanese},
        {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, UiLanguage::English},
        {{{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, UiLanguage::English},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}}, UiLanguage::Japanese},
        // LANGUAGE over all of them; its first entry we have decides, others are passed over.
        {{{"LANGUAGE", "en"}, {"LANG", "ja_JP.UTF-8"}}, UiLanguage::English},
        {{{"LANGUAGE", "ja"}, {"LC_ALL", "en_US.UTF-8"}}, UiLanguage::Japanese},
        {{{"LANGUAGE", "fr:de:en_GB:ja"}, {"LANG", "C"}}, UiLanguage::English},
        {{{"LANGUAGE", "fr:ja:en"}, {"LANG", "en_US.UTF-8"}}, UiLanguage::Japanese},
        {{{"LANGUAGE", "fr"}, {"LANG", "en_US.UTF-8"}}, UiLanguage::English},
        {{{"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}, UiLanguage::English},
    };
    for (const Case& c : cases) {
        const UiLanguage got = ChooseUiLanguage([&](const char* name) {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? QByteArray() : found->second;
        });
        std::string described;
        for (const auto& [name, value] : c.environment) {
            described += name + "=" + value.toStdString() + " ";
        }
        EXPECT_EQ(got, c.expected) << described;
    }
}

TEST(UiLanguage, DatesAndNumbersAreInTheProgramsLanguage) {
    struct Case {
        UiLanguage language;
        QLocale system;
        QLocale expected;
    };
    const QLocale japan(QLocale::Japanese, QLocale::Japan);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale britain(QLocale::English, QLocale::UnitedKingdom);
    const Case cases[] = {
        {UiLanguage::Japanese, QLocale::c(), japan},
        {UiLanguage::Japanese, us, japan},
        {UiLanguage::Japanese, QLocale(QLocale::German, QLocale::Germany), japan},
        {UiLanguage::Japanese, japan, japan},
        {UiLanguage::English, britain, britain},
        {UiLanguage::English, us, us},
        {UiLanguage::English, japan, us},
        {UiLanguage::English, QLocale::c(), us},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramLocale(c.language, c.system).name(), c.expected.name())
            << c.system.name().toStdString();
    }
}

TEST(UserText, PatternsAreFilledInOnce) {
    const std::pair<std::string, QString> cases[] = {
        {"タップ（ポート未設定）", QStringLiteral("タップ（ポート未設定）")},
        {usertext::Compose("タップ TXD %1 / RXD %2", {"/dev/ttyS0", "/dev/ttyS1"}),
         QStringLiteral("タップ TXD /dev/ttyS0 / RXD /dev/ttyS1")},
        // A path that holds a placeholder or the other argument stays as it is.
        {usertext::Compose("リレー %1 (%2) ⇔ %3", {"/tmp/%2", "/tmp/%1%", "/dev/ttyUSB0"}),
         QStringLiteral("リレー /tmp/%2 (/tmp/%1%) ⇔ /dev/ttyUSB0")},
        {usertext::Compose("%1%2", {"a", ""}), QStringLiteral("a")},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(TranslatedUserText(text), expected);
    }
}

struct Message {
    QString context;
    QString source;
    QString translation;
    QString type;
};

std::vector<Message> ReadCatalogue(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            messages.push_back({context, {}, {}, {}});
        } else if (xml.name() == QLatin1String("source")) {
            messages.back().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            messages.back().type = xml.attributes().value(QLatin1String("type")).toString();
            messages.back().translation = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

QSet<QString> Placeholders(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    QSet<QString> found;
    for (const auto& match : placeholder.globalMatch(text)) {
        found.insert(match.captured());
    }
    return found;
}

std::string Name(const Message& m) {
    return (m.context + QStringLiteral(": ") + m.source).toStdString();
}

// A dialog is titled as the menu item that opens it reads, without its mnemonic, key and dots.
TEST(Catalogue, DialogsAreTitledAsTheirMenuItemsInBothLanguages) {
    struct Case {
        int command;
        const char* dialog; // the dialog's context
        const char* title;
    };
    const Case cases[] = {
        {ID_VIEW_SETTING, "CDialogViewSetting", "表示設定"},
        {ID_MONITOR_SETTING, "CDialogMonitorSetting", "モニタ設定"},
        {ID_EDIT_GOTO, "CDialogGoTo", "ジャンプ"},
        {ID_EDIT_SEARCH, "CDialogSearch", "検索"},
        {ID_APP_ABOUT, "CAboutDlg", "バージョン情報"},
        {ID_FILE_PRINT_PREVIEW, "CPrintPreviewDialog", "印刷プレビュー"},
    };
    const auto menuItem = [](int command) {
        for (const CommandInfo& info : CommandInfos()) {
            if (info.id == command) {
                QString text = QCoreApplication::translate("Command", info.menuText).section(u'\t', 0, 0);
                static const QRegularExpression mnemonic(QStringLiteral("\\(&\\w\\)|&|\\.\\.\\.$"));
                return text.remove(mnemonic).trimmed();
            }
        }
        return QString();
    };
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("vantrel_en"), QStringLiteral(":/i18n")));
    for (const bool inEnglish : {false, true}) {
        if (inEnglish) {
            QCoreApplication::installTranslator(&english);
        }
        for (const Case& c : cases) {
            EXPECT_EQ(menuItem(c.command).toStdString(),
                      QCoreApplication::translate(c.dialog, c.title).toStdString())
                << c.dialog << (inEnglish ? " in English" : " in Japanese");
        }
    }
    QCoreApplication::removeTranslator(&english);
}

TEST(Catalogue, EverySourceTextHasItsEnglishTranslation) {
    const QString committed = QStringLiteral(VANTREL_SOURCE_DIR "/translations/vantrel_en.ts");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString refreshed = dir.filePath(QStringLiteral("vantrel_en.ts"));
    ASSERT_TRUE(QFile::copy(committed, refreshed));
    QFile::setPermissions(refreshed, QFile::ReadOwner | QFile::WriteOwner);
    QProcess update;
    update.start(QStringLiteral(VANTREL_SOURCE_DIR "/scripts/update-translations"), {refreshed});
    ASSERT_TRUE(update.waitForFinished(300'000));
    const std::string output = (update.readAllStandardOutput() + update.readAllStandardError()).toStdString();
    ASSERT_EQ(update.exitStatus(), QProcess::NormalExit) << output;

    const std::vector<Message> messages = ReadCatalogue(refreshed);
    ASSERT_GT(messages.size(), 100U) << "lupdate found no texts: " << output;
    for (const Message& m : messages) {
        EXPECT_TRUE(m.type.isEmpty() && !m.translation.isEmpty())
            << "no English translation (run `make translations`): " << Name(m);
        EXPECT_EQ(Placeholders(m.source), Placeholders(m.translation)) << Name(m);
        if (m.source.contains(u'&')) {
            EXPECT_TRUE(m.translation.contains(u'&')) << "mnemonic: " << Name(m);
        }
        EXPECT_EQ(m.source.count(u'\t'), m.translation.count(u'\t')) << "shortcut: " << Name(m);
    }
    // Texts gone from the sources are gone from the catalogue, so nothing stale is translated.
    std::vector<std::string> current;
    std::vector<std::string> stored;
    for (const Message& m : messages) {
        current.push_back(Name(m));
    }
    for (const Message& m : ReadCatalogue(committed)) {
        stored.push_back(Name(m));
    }
    EXPECT_EQ(stored, current) << "translations/vantrel_en.ts is out of date: run `make translations`";
}

} // namespace
