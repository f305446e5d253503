// Numbers look and read the same in every locale: under a locale that writes decimals with a comma, the
// idle times on screen and on paper keep their decimal point, row numbers have no grouping, the search
// input checks and the stored settings give what they give in the C locale. The locale is made for the
// test from the system's locale sources, in a private directory.
#include "capture/CSettingsStore.h"
#include "capture/CaptureFile.h"
#include "capture/CaptureWord.h"
#include "navigation/InputCheck.h"
#include "navigation/SearchState.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kLocale = "de_DE.UTF-8";

// The comma-decimal locale, compiled once for all tests of this file; empty with the reason in
// *skip where it cannot be made here.
QString MakeLocaleDirectory(QString* skip) {
    static std::unique_ptr<QTemporaryDir> dir;
    static QString reason;
    if (dir) {
        *skip = reason;
        return reason.isEmpty() ? dir->path() : QString();
    }
    dir = std::make_unique<QTemporaryDir>();
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty()) {
        reason = QStringLiteral("localedef is missing (package libc-bin)");
    } else if (!QFile::exists(QStringLiteral("/usr/share/i18n/locales/de_DE"))) {
        reason = QStringLiteral("the locale source de_DE is missing (package locales)");
    } else {
        QProcess process;
        process.start(localedef, {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                  QStringLiteral("UTF-8"), dir->filePath(QString::fromLatin1(kLocale))});
        process.waitForFinished(120'000);
        // localedef ends with 1 after mere warnings; the compiled locale is what counts.
        if (!QFile::exists(dir->filePath(QString::fromLatin1(kLocale)) + QStringLiteral("/LC_NUMERIC"))) {
            reason = QStringLiteral("localedef could not make %1: %2")
                         .arg(QString::fromLatin1(kLocale),
                              QString::fromLocal8Bit(process.readAllStandardError()));
        }
    }
    *skip = reason;
    return reason.isEmpty() ? dir->path() : QString();
}

// Puts the process into the comma-decimal locale for the life of the object, then back.
class CommaLocale {
public:
    explicit CommaLocale(const QString& directory) : m_saved(std::setlocale(LC_ALL, nullptr)) {
        if (const char* old = std::getenv("LOCPATH")) {
            m_oldLocPath = old;
        }
        ::setenv("LOCPATH", QFile::encodeName(directory).constData(), 1);
        m_active = std::setlocale(LC_ALL, kLocale) != nullptr;
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    ~CommaLocale() {
        std::setlocale(LC_ALL, m_saved.c_str());
        m_oldLocPath ? ::setenv("LOCPATH", m_oldLocPath->c_str(), 1) : ::unsetenv("LOCPATH");
    }
    [[nodiscard]] bool Active() const { return m_active; }

private:
    std::string m_saved;
    std::optional<std::string> m_oldLocPath;
    bool m_active = false;
};

std::string Printed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The locale directory with the comma-decimal locale, and a private directory; skipped where the locale
// cannot be made.
class LocaleNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        QString skip;
        m_locales = MakeLocaleDirectory(&skip);
        if (m_locales.isEmpty()) {
            GTEST_SKIP() << skip.toStdString();
        }
        ASSERT_TRUE(m_dir.isValid());
    }

    QString m_locales;
    QTemporaryDir m_dir;
};

TEST_F(LocaleNumbers, TextsChecksAndSettingsIgnoreTheLocale) {
    const CommaLocale locale(m_locales);
    ASSERT_TRUE(locale.Active());
    // The locale really writes a decimal comma, so each check below can tell.
    ASSERT_EQ(Printed(1.001), "1,001");

    const std::pair<CaptureWord, std::string> idle[] = {
        {CW_IDLE | 1000, "1000\nmsec"},
        {CW_IDLE | 1001, "1.001\nsec"},
        {CW_IDLE | 2500, "2.500\nsec"},
        {CW_IDLE | 60000, "60.000\nsec"},
        {CW_IDLE | CW_IDLE_MASK, "16777.215\nsec"},
    };
    for (const auto& [word, text] : idle) {
        EXPECT_EQ(IdleTimeText(word), text);
    }

    const std::pair<QString, InputVerdict> decimal[] = {
        {QStringLiteral("255"), InputVerdict::Accept},
        {QStringLiteral("256"), InputVerdict::RefuseFocusEdit},
        {QStringLiteral("1,5"), InputVerdict::RefuseFocusEdit},
        {QStringLiteral("1.5"), InputVerdict::RefuseFocusEdit},
    };
    for (const auto& [text, verdict] : decimal) {
        EXPECT_EQ(CheckDecimalInput(text).verdict, verdict) << text.toStdString();
    }
    EXPECT_EQ(CheckHexInput(QStringLiteral("fF")).verdict, InputVerdict::Accept);
    EXPECT_EQ(BuildPattern(QStringLiteral("1,5"), SearchMode::Decimal), std::vector<std::uint8_t>{1});
    EXPECT_EQ(BuildPattern(QStringLiteral("300"), SearchMode::Decimal), std::vector<std::uint8_t>{44});

    const std::string path = QFile::encodeName(m_dir.filePath(QStringLiteral("registry"))).toStdString();
    const CSettingsStore store(path, "boot");
    CViewSetting view;
    view.Cols = 1234567;
    view.FontSize = -2;
    ASSERT_TRUE(store.Save(view));
    QFile key(QString::fromStdString(path));
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    const QByteArray text = key.readAll();
    EXPECT_TRUE(text.contains("Cols=dword:0012d687\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("FontSize=dword:fffffffe\n")) << text.toStdString();
    CViewSetting loaded;
    store.Load(loaded);
    EXPECT_EQ(loaded.Cols, 1234567);
    EXPECT_EQ(loaded.FontSize, -2);
}

QString ProgramPath() {
    const QByteArray binDir = qgetenv("VANTREL_BIN_DIR");
    return (binDir.isEmpty() ? QStringLiteral(VANTREL_BIN_DIR) : QString::fromLocal8Bit(binDir)) +
           QStringLiteral("/vantrel");
}

// The program itself, started in the comma-decimal locale, prints idle times with a decimal point and
// row numbers without grouping, with the default settings.
TEST_F(LocaleNumbers, PrintedPagesIgnoreTheLocale) {
    // Rows numbered beyond a thousand; the last row holds the idle times.
    WordStore words;
    for (int i = 0; i < 16 * 1000; ++i) {
        words.push_back(CW_DATA | 0x41);
    }
    words.push_back(CW_IDLE | 1001);
    words.push_back(CW_IDLE | CW_IDLE_MASK);
    const QString capture = m_dir.filePath(QStringLiteral("capture.vtr"));
    ASSERT_TRUE(SaveCaptureFile(QFile::encodeName(capture).toStdString(), words).ok);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("LOCPATH"), m_locales);
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(kLocale));
    // glibc keeps the search path it builds from LOCPATH for the life of the process; LeakSanitizer
    // would report it as a leak of the program's.
    QFile suppressions(m_dir.filePath(QStringLiteral("lsan.supp")));
    ASSERT_TRUE(suppressions.open(QIODevice::WriteOnly));
    suppressions.write("leak:__argz_add_sep\n");
    suppressions.close();
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + suppressions.fileName());
    const QString pdf = m_dir.filePath(QStringLiteral("out.pdf"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(ProgramPath(), {QStringLiteral("--print-to-pdf"), pdf, capture});
    ASSERT_TRUE(program.waitForFinished(120'000));
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60'000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("1.001"))) << printed.right(2000).toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("16777.215")));
    EXPECT_FALSE(printed.contains(QStringLiteral("1,001")));
    EXPECT_TRUE(printed.contains(QStringLiteral("\n1001\n")));
}

} // namespace
