#pragma once

#include <QString>
#include <vector>

// One entry of --help: an option's names and value ("-h, --help", "--pages <N|FROM-TO>") or an
// argument's name, and what it does.
struct HelpEntry {
    QString names;
    QString description;
};

// QCommandLineParser's help text with its entries laid out again to fit a terminal of 80 columns:
// Qt counts characters where a Japanese one takes two columns, and breaks only at spaces, so that the
// terminal breaks its long lines inside words. Here each description is broken by columns at a space,
// after Japanese punctuation or where a run of hiragana ends a phrase, a Latin word never.
// `qtHelp`'s other lines (usage, description, section titles, in Qt's own words) stay; `entries` are
// its entries in order.
[[nodiscard]] QString LaidOutHelp(const QString& qtHelp, const std::vector<HelpEntry>& entries);

// The columns `text` takes in a terminal.
[[nodiscard]] int TerminalColumns(const QString& text);
