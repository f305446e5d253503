#include "app/shell/CCommandLine.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

QString ManualPage() {
    QFile file(QStringLiteral(VANTREL_MANUAL_PAGE));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The long options --help lists.
QStringList HelpOptions() {
    const QString help = CCommandLine::Parse({QStringLiteral("vantrel"), QStringLiteral("--help")}).Text();
    static const QRegularExpression option(QStringLiteral("^  (?:-\\w, )?--([a-z][a-z-]*)"),
                                           QRegularExpression::MultilineOption);
    QStringList names;
    for (auto it = option.globalMatch(help); it.hasNext();) {
        names.append(it.next().captured(1));
    }
    names.sort();
    return names;
}

// The long options the manual page describes: the first option named by each entry of its OPTIONS section.
QStringList ManualOptions(const QString& page) {
    const qsizetype start = page.indexOf(QStringLiteral("\n.SH OPTIONS\n"));
    const qsizetype end = page.indexOf(QStringLiteral("\n.SH "), start + 1);
    static const QRegularExpression entry(QStringLiteral("^\\.TP\\n[^\\n]*?\\\\-\\\\-([a-z\\\\-]+)"),
                                          QRegularExpression::MultilineOption);
    QStringList names;
    for (auto it = entry.globalMatch(page.mid(start, end - start)); it.hasNext();) {
        names.append(it.next().captured(1).remove(u'\\'));
    }
    names.sort();
    return names;
}

TEST(ManualPageTest, DescribesEveryOptionOfTheHelpAndNoOther) {
    const QString page = ManualPage();
    ASSERT_FALSE(page.isEmpty());
    const QStringList help = HelpOptions();
    ASSERT_TRUE(help.contains(QStringLiteral("install-desktop-entry")));
    EXPECT_EQ(ManualOptions(page), help);
}

TEST(ManualPageTest, HeaderNamesTheVersionTheProgramSays) {
    const QString page = ManualPage();
    const QString version =
        CCommandLine::Parse({QStringLiteral("vantrel"), QStringLiteral("--version")}).Text();
    EXPECT_TRUE(page.startsWith(QStringLiteral(".TH VANTREL 1 \"\" \"%1\" ").arg(version)))
        << page.left(80).toStdString();
}

TEST(ManualPageTest, FormatsWithoutWarnings) {
    const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
    ASSERT_FALSE(groff.isEmpty()) << "groff-base is missing (scripts/install-deps installs it)";
    QProcess process;
    process.start(groff, {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"),
                          QStringLiteral("-Tutf8"), QStringLiteral(VANTREL_MANUAL_PAGE)});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardError(), QByteArray());
}

} // namespace
