// The failures that the device path's libraries (written without Qt) report reach the user in the
// program's language: Japanese by default, English from the catalogue.
#include "app/commands/OpenFailureMessage.h"
#include "app/shell/TranslatedUserText.h"
#include "device/CDriverBinding.h"
#include "device/UserText.h"
#include "providers/ftdi/UsbFailure.h"
#include "providers/relay/CRelaySource.h"
#include "providers/serial/CSerialPort.h"
#include "providers/serial/ProviderSettings.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTranslator>
#include <cerrno>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <libusb.h>

namespace {

// True when `text` has a character of a Japanese script (kana, kanji, full-width punctuation).
bool HasJapanese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
}

struct Case {
    const char* name;
    std::function<std::string()> make; // the library's text, made by its own code
    QString japanese;                  // the whole text in Japanese
    QString kept;                      // what stays in every language (a path)
};

class DeviceErrorLanguage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::string Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)).toStdString(); }

    std::vector<Case> Cases() const {
        const std::string missing = Path("ttyMissing");
        const std::string plainFile = Path("not-a-link");
        std::ofstream(plainFile) << "x";
        return {
            {"a port that does not exist", [missing] { return CSerialPort().Open(missing).text; },
             QString::fromStdString(missing) +
                 QStringLiteral(" を開けません。ファイルまたはフォルダーが見つかりません。"),
             QString::fromStdString(missing)},
            {"a file that is no serial port", [] { return CSerialPort().Open("/dev/null").text; },
             QStringLiteral("/dev/null はシリアルポートではありません。"), QStringLiteral("/dev/null")},
            {"an unknown provider setting",
             [] {
                 std::map<std::string, std::string> values;
                 return ParseProviderSettings("colour=blue", {"port"}, values).text;
             },
             QStringLiteral("不明な設定「colour=blue」があります。"), QStringLiteral("colour=blue")},
            {"a relay link over a plain file",
             [plainFile] { return CRelaySource().Configure("port=/dev/null\nlink=" + plainFile).text; },
             QString::fromStdString(plainFile) +
                 QStringLiteral(" はシンボリックリンクでないファイルとしてあるため、そのままにしました。"),
             QString::fromStdString(plainFile)},
            {"a driver path that does not exist",
             [] {
                 CDriverBinding binding;
                 EXPECT_FALSE(binding.LoadDriver("/nonexistent/libvantrel-x.so"));
                 return binding.LastError();
             },
             QStringLiteral("/nonexistent/libvantrel-x.so: ファイルがありません。"),
             QStringLiteral("/nonexistent/libvantrel-x.so")},
            {"a library name the loader does not find",
             [] {
                 CDriverBinding binding;
                 EXPECT_FALSE(binding.LoadDriver("libvantrel-no-such-driver.so"));
                 return binding.LastError();
             },
             QStringLiteral("libvantrel-no-such-driver.so はシステムのライブラリパスにありません。"),
             QStringLiteral("libvantrel-no-such-driver.so")},
            {"libusb's reason inside a provider's text",
             [] {
                 return usertext::Compose(
                     QT_TRANSLATE_NOOP("UserText", "チップからの読み取りに失敗しました。%1"),
                     {LibusbReason(LIBUSB_ERROR_ACCESS)});
             },
             QStringLiteral("チップからの読み取りに失敗しました。アクセスする権限がありません。"), QString()},
            {"an errno inside a provider's text",
             [] {
                 return usertext::Compose(QT_TRANSLATE_NOOP("UserText", "疑似端末を作れません。%1"),
                                          {usertext::ErrorNumber(EMFILE)});
             },
             QStringLiteral("疑似端末を作れません。開いているファイルが多すぎます。"), QString()},
        };
    }

    QTemporaryDir m_dir;
};

TEST_F(DeviceErrorLanguage, JapaneseByDefault) {
    for (const Case& c : Cases()) {
        EXPECT_EQ(TranslatedUserText(c.make()), c.japanese) << c.name;
    }
}

TEST_F(DeviceErrorLanguage, EnglishFromTheCatalogue) {
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("vantrel_en"), QStringLiteral(":/i18n")));
    QCoreApplication::installTranslator(&english);
    for (const Case& c : Cases()) {
        const QString text = TranslatedUserText(c.make());
        EXPECT_FALSE(HasJapanese(text)) << c.name << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(c.kept)) << c.name << ": " << text.toStdString();
    }
    // The relay's line on stderr and the message around a library's text.
    CRelaySource relay;
    ASSERT_EQ(relay.Configure("port=/dev/ttyS0").cause, provider::Cause::None);
    const QString notice = TranslatedUserText(relay.Notice());
    EXPECT_FALSE(HasJapanese(notice)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("/dev/ttyS0"))) << notice.toStdString();
    const QString message =
        OpenFailureMessage({}, {StartFailure::Kind::OpenFailed,
                                d2xx::kDeviceNotOpened,
                                {provider::Cause::Permission, CSerialPort().Open("/dev/null").text}});
    EXPECT_FALSE(HasJapanese(message)) << message.toStdString();
    QCoreApplication::removeTranslator(&english);
}

TEST_F(DeviceErrorLanguage, TheRelayTellsWhichTerminalToOpen) {
    CRelaySource relay;
    ASSERT_EQ(relay.Configure("port=/dev/ttyS0").cause, provider::Cause::None);
    const QString notice = TranslatedUserText(relay.Notice());
    EXPECT_TRUE(
        notice.startsWith(QStringLiteral("リレー: アプリケーションでは /dev/ttyS0 の代わりに /dev/pts/")))
        << notice.toStdString();
    EXPECT_TRUE(notice.endsWith(QStringLiteral(" を開いてください。"))) << notice.toStdString();
}

} // namespace
