#include "app/shell/CCommandLine.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// The English manual page and the Japanese one beside it, with their section titles.
struct Page {
    const char* path;
    const char* synopsis;
    const char* options;
    const char* environment;
};
const Page kPages[] = {
    {VANTREL_MANUAL_PAGE, "SYNOPSIS", "OPTIONS", "ENVIRONMENT"},
    {VANTREL_MANUAL_PAGE_JA, "書式", "オプション", "環境変数"},
};

QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString ManualPage(const Page& page) {
    return ReadText(QString::fromUtf8(page.path));
}

// The text of the section titled `title`, up to the next one.
QString Section(const QString& page, const char* title) {
    const QString heading = QStringLiteral("\n.SH %1\n").arg(QString::fromUtf8(title));
    const qsizetype start = page.indexOf(heading);
    if (start < 0) {
        return {};
    }
    const qsizetype end = page.indexOf(QStringLiteral("\n.SH "), start + 1);
    return page.mid(start, end - start);
}

// The text as the page shows it: without font changes and escapes of the hyphen.
QString Plain(QString text) {
    static const QRegularExpression fonts(QStringLiteral("\\\\f[RBIP]"));
    return text.remove(fonts).replace(QStringLiteral("\\-"), QStringLiteral("-")).remove(u'"');
}

QString HelpText() {
    return CCommandLine::Parse({QStringLiteral("vantrel"), QStringLiteral("--help")}).Text();
}

// The long options --help lists, each with its value ("" without one).
std::map<std::string, std::string> HelpOptions() {
    static const QRegularExpression option(QStringLiteral("^  (?:-\\w, )?--([a-z][a-z-]*)(?: <([^>]*)>)?"),
                                           QRegularExpression::MultilineOption);
    std::map<std::string, std::string> options;
    for (auto it = option.globalMatch(HelpText()); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        options[match.captured(1).toStdString()] = match.captured(2).toStdString();
    }
    return options;
}

// The long options the manual page describes, each with its value: the first option named by each
// entry of its options section.
std::map<std::string, std::string> ManualOptions(const QString& page, const Page& titles) {
    static const QRegularExpression entry(QStringLiteral("^\\.TP\\n\\.B[IR]? ([^\\n]*)"),
                                          QRegularExpression::MultilineOption);
    static const QRegularExpression named(QStringLiteral("--([a-z][a-z-]*)(?:\\s+(\\S+))?"));
    std::map<std::string, std::string> options;
    for (auto it = entry.globalMatch(Section(page, titles.options)); it.hasNext();) {
        const QString line = Plain(it.next().captured(1));
        const QRegularExpressionMatch match = named.match(line);
        if (match.hasMatch()) {
            options[match.captured(1).toStdString()] = match.captured(2).toStdString();
        }
    }
    return options;
}

TEST(ManualPageTest, DescribesEveryOptionOfTheHelpAndNoOther) {
    const std::map<std::string, std::string> help = HelpOptions();
    ASSERT_TRUE(help.count("install-desktop-entry"));
    for (const Page& titles : kPages) {
        const QString page = ManualPage(titles);
        ASSERT_FALSE(page.isEmpty()) << titles.path;
        std::map<std::string, std::string> described = ManualOptions(page, titles);
        EXPECT_EQ(described, help) << titles.path;
    }
}

// Every long option has its place in the synopsis, the ones of the taps and the relay too.
TEST(ManualPageTest, SynopsisShowsEveryOption) {
    for (const Page& titles : kPages) {
        const QString synopsis = Plain(Section(ManualPage(titles), titles.synopsis));
        ASSERT_FALSE(synopsis.isEmpty()) << titles.path;
        for (const auto& [name, value] : HelpOptions()) {
            EXPECT_TRUE(synopsis.contains(QStringLiteral("--") + QString::fromStdString(name)))
                << titles.path << ": --" << name;
        }
        EXPECT_EQ(synopsis.count(QStringLiteral("N | FROM-TO")), 2) << synopsis.toStdString();
    }
}

// The variables README names under Environment are described on both pages.
TEST(ManualPageTest, EnvironmentNamesEveryVariableOfTheReadme) {
    const QString readme = ReadText(QStringLiteral(VANTREL_SOURCE_DIR "/README.md"));
    const qsizetype start = readme.indexOf(QStringLiteral("\n## Environment\n"));
    ASSERT_GE(start, 0);
    const QString section = readme.mid(start, readme.indexOf(QStringLiteral("\n## "), start + 1) - start);
    static const QRegularExpression variable(QStringLiteral("`([A-Z][A-Z_]+)`"));
    QStringList names;
    for (auto it = variable.globalMatch(section); it.hasNext();) {
        names.append(it.next().captured(1));
    }
    ASSERT_TRUE(names.contains(QStringLiteral("XDG_STATE_HOME")));
    for (const Page& titles : kPages) {
        const QString environment = Section(ManualPage(titles), titles.environment);
        for (const QString& name : names) {
            EXPECT_TRUE(environment.contains(name)) << titles.path << ": " << name.toStdString();
        }
        EXPECT_TRUE(ManualPage(titles).contains(QStringLiteral("$XDG_STATE_HOME/vantrel/"))) << "the journal";
    }
}

TEST(ManualPageTest, HeaderNamesTheVersionTheProgramSays) {
    const QString version =
        CCommandLine::Parse({QStringLiteral("vantrel"), QStringLiteral("--version")}).Text();
    for (const Page& titles : kPages) {
        const QString page = ManualPage(titles);
        EXPECT_TRUE(page.startsWith(QStringLiteral(".TH VANTREL 1 \"\" \"%1\" ").arg(version)))
            << page.left(80).toStdString();
    }
}

// As man formats them: the input's encoding converted first (preconv), every warning on.
TEST(ManualPageTest, FormatsWithoutWarnings) {
    const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
    ASSERT_FALSE(groff.isEmpty()) << "groff-base is missing (scripts/install-deps installs it)";
    for (const Page& titles : kPages) {
        QProcess process;
        process.start(groff,
                      {QStringLiteral("-k"), QStringLiteral("-man"), QStringLiteral("-ww"),
                       QStringLiteral("-z"), QStringLiteral("-Tutf8"), QString::fromUtf8(titles.path)});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << titles.path;
        EXPECT_EQ(process.readAllStandardError().toStdString(), "") << titles.path;
    }
}

} // namespace
