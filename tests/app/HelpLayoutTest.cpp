// --help in a terminal of 80 columns: no line wider, and the descriptions broken between words, in
// Japanese (where a character takes two columns) as in English.
#include "app/shell/HelpLayout.h"

#include "app/shell/CCommandLine.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Columns as a terminal shows them: the Japanese scripts and full-width forms take two.
int Columns(const QString& line) {
    int columns = 0;
    for (const QChar c : line) {
        columns += c.unicode() >= 0x3000 && c.unicode() < 0xFF61 ? 2 : 1;
    }
    return columns;
}

bool IsKatakana(QChar c) {
    return (c.unicode() >= 0x30A1 && c.unicode() <= 0x30FF);
}
bool IsKanji(QChar c) {
    return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
}
bool IsHiragana(QChar c) {
    return c.unicode() >= 0x3041 && c.unicode() <= 0x309F;
}

TEST(HelpLayout, EveryLineOfTheHelpFitsEightyColumnsInBothLanguages) {
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("vantrel_en"), QStringLiteral(":/i18n")));
    for (const bool inEnglish : {false, true}) {
        if (inEnglish) {
            QCoreApplication::installTranslator(&english);
        }
        const QString help =
            CCommandLine::Parse({QStringLiteral("vantrel"), QStringLiteral("--help")}).Text();
        ASSERT_TRUE(help.contains(QStringLiteral("--install-desktop-entry")));
        // The usage line names the program by the path it was started with, which is the user's.
        for (const QString& line : help.split(u'\n').mid(1)) {
            EXPECT_LT(Columns(line), 80) << (inEnglish ? "English: " : "Japanese: ") << line.toStdString();
            EXPECT_FALSE(line.endsWith(u' ')) << line.toStdString();
        }
    }
    QCoreApplication::removeTranslator(&english);
}

// Each description read back from its lines is the whole text, and no line breaks inside a word: not
// within a Latin word, a katakana word or a run of kanji, not between a kanji and the hiragana of its
// word, and no line begins with a closing mark.
TEST(HelpLayout, DescriptionsBreakBetweenWords) {
    const std::vector<HelpEntry> entries{
        {QStringLiteral("-h, --help"), QStringLiteral("このヘルプを表示します。")},
        {QStringLiteral("--driver <sim|ftdi|tap|relay|PATH>"),
         QStringLiteral("モニタ装置のドライバ: \"sim\" 模擬装置、\"ftdi\" libftdi を通した装置、\"tap\" Y "
                        "ケーブルにつないだ 2 つのシリアルポート (--tap と共に)、または D2XX "
                        "ライブラリのパス。使用中のドライバはステータスバーに表示されます。")},
        {QStringLiteral("--relay-link <PATH>"),
         QStringLiteral(
             "--driver relay で: PATH を疑似端末へのリンクにもします (そこにあるリンクは置き換えます)。")},
        {QStringLiteral("--an-option-with-a-very-long-name <VALUE>"),
         QStringLiteral(
             "Driver of the monitor box: \"sim\" the simulated box, \"ftdi\" the box through libftdi, or "
             "the path of a D2XX library (libftd2xx.so from the system's library paths).")},
        {QStringLiteral("FILE"), QStringLiteral("開くキャプチャファイル (.vtr)。")},
    };
    const QString qtHelp =
        QStringLiteral("Usage: vantrel [options] FILE\nVantrel\n\nOptions:\n"
                       "  -h, --help  x\n  --driver <sim|ftdi|tap|relay|PATH>  x\n      y\n"
                       "  --relay-link <PATH>  x\n  --an-option-with-a-very-long-name <VALUE>  x\n"
                       "\nArguments:\n  FILE  x\n");
    const QString help = LaidOutHelp(qtHelp, entries);
    EXPECT_TRUE(
        help.startsWith(QStringLiteral("Usage: vantrel [options] FILE\nVantrel\n\nOptions:\n  -h, --help ")))
        << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("\n\nArguments:\n  FILE "))) << help.toStdString();

    // Each entry's lines: the first after its names, the others indented to the same column.
    const QStringList lines = help.split(u'\n');
    std::size_t entry = 0;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (!lines[k].startsWith(QStringLiteral("  ")) || lines[k].at(2).isSpace()) {
            continue;
        }
        ASSERT_LT(entry, entries.size());
        const HelpEntry& e = entries[entry++];
        ASSERT_TRUE(lines[k].mid(2).startsWith(e.names)) << lines[k].toStdString();
        QStringList pieces{lines[k].mid(2 + e.names.size()).trimmed()};
        while (k + 1 < lines.size() && lines[k + 1].startsWith(QStringLiteral("    "))) {
            pieces.append(lines[++k].trimmed());
        }
        pieces.removeAll(QString());
        QString read = pieces.front();
        for (qsizetype p = 1; p < pieces.size(); ++p) {
            const QChar before = read.back();
            const QChar after = pieces[p].front();
            // Broken at a space, or between two characters that may part.
            if (e.description.mid(read.size(), 1) == QStringLiteral(" ")) {
                read += u' ';
            } else {
                const std::string at = (QString(before) + u'|' + after).toStdString();
                EXPECT_FALSE(before.unicode() < 0x80 && after.unicode() < 0x80) << "in a Latin word: " << at;
                EXPECT_FALSE(IsKatakana(before) && IsKatakana(after)) << "in a katakana word: " << at;
                EXPECT_FALSE(IsKanji(before) && (IsKanji(after) || IsHiragana(after))) << "in a word: " << at;
                EXPECT_FALSE(QStringLiteral("、。）」").contains(after)) << "before a closing mark: " << at;
            }
            read += pieces[p];
        }
        EXPECT_EQ(read.toStdString(), e.description.toStdString());
    }
    EXPECT_EQ(entry, entries.size());
}

} // namespace
