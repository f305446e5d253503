#include "app/shell/HelpLayout.h"

#include <QStringList>
#include <algorithm>

namespace {

constexpr int kLineColumns = 79;
// Names wider than this put their description on the next line.
constexpr int kMostNameColumns = 36;
constexpr int kIndent = 2;
constexpr int kGap = 2;

[[nodiscard]] bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

[[nodiscard]] bool IsHiragana(QChar c) {
    return c.unicode() >= 0x3041 && c.unicode() <= 0x309F;
}

// The hiragana that end a phrase: particles and the endings of verbs and adjectives before a noun. The
// others (the き of 置き換え) mostly join the word that follows.
[[nodiscard]] bool EndsPhrase(QChar c) {
    return QStringView(u"のはをにでとがへもやかてたるばずらくいうすつむだ").contains(c);
}

// Closing marks that may not begin a line.
[[nodiscard]] bool IsClosing(QChar c) {
    return QStringView(u"、。，．）」』】〕！？：；ー）").contains(c) ||
           QStringView(u".,;:!?)]}").contains(c);
}

// Whether a line may break between text[i - 1] and text[i].
[[nodiscard]] bool MayBreakBefore(const QString& text, qsizetype i) {
    const QChar before = text.at(i - 1);
    const QChar after = text.at(i);
    if (after.isSpace() || before.isSpace()) {
        return after.isSpace(); // at the space itself, which the break then takes
    }
    if (IsClosing(after)) {
        return false;
    }
    if (QStringView(u"、。，）」』：").contains(before)) {
        return true;
    }
    // The end of a run of hiragana is mostly the end of a phrase: "使用中の|ドライバは|ステータスバーに".
    return IsHiragana(before) && EndsPhrase(before) && !IsHiragana(after) && after.unicode() >= 0x3000;
}

// `text` broken into lines of at most `columns` columns each.
[[nodiscard]] QStringList Wrap(const QString& text, int columns) {
    QStringList lines;
    QString line;
    int lineColumns = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // The next piece: up to the next place a line may break.
        qsizetype end = i + 1;
        while (end < text.size() && !MayBreakBefore(text, end)) {
            ++end;
        }
        QString piece = text.mid(i, end - i);
        const int pieceColumns = TerminalColumns(piece);
        if (lineColumns > 0 && lineColumns + pieceColumns > columns) {
            lines.append(line);
            line.clear();
            lineColumns = 0;
            if (piece.front().isSpace()) {
                piece = piece.mid(1);
            }
        }
        // A piece wider than a whole line is cut where it must be.
        while (TerminalColumns(piece) > columns) {
            qsizetype cut = 0;
            for (int used = 0; cut < piece.size(); ++cut) {
                used += TerminalColumns(piece.at(cut));
                if (used > columns) {
                    break;
                }
            }
            lines.append(piece.left(cut));
            piece = piece.mid(cut);
        }
        line += piece;
        lineColumns = TerminalColumns(line);
        i = end;
    }
    if (!line.isEmpty()) {
        lines.append(line);
    }
    return lines;
}

} // namespace

int TerminalColumns(const QString& text) {
    int columns = 0;
    for (const char32_t c : text.toUcs4()) {
        columns += IsWide(c) ? 2 : 1;
    }
    return columns;
}

QString LaidOutHelp(const QString& qtHelp, const std::vector<HelpEntry>& entries) {
    int nameColumns = 0;
    for (const HelpEntry& entry : entries) {
        const int columns = TerminalColumns(entry.names);
        if (columns <= kMostNameColumns) {
            nameColumns = std::max(nameColumns, columns);
        }
    }
    const int column = kIndent + nameColumns + kGap;
    const QString indent(column, u' ');
    const auto layOut = [&](const HelpEntry& entry) {
        QString text = QString(kIndent, u' ') + entry.names;
        const int namesEnd = kIndent + TerminalColumns(entry.names);
        const QStringList lines = Wrap(entry.description, kLineColumns - column);
        if (namesEnd + kGap > column) {
            text += u'\n' + indent;
        } else {
            text += QString(column - namesEnd, u' ');
        }
        return text + lines.join(u'\n' + indent) + u'\n';
    };

    // Qt's entries are its lines that begin with two spaces; the others stay as they are.
    QString help;
    std::size_t next = 0;
    const QStringList lines = qtHelp.split(u'\n');
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString& line = lines.at(k);
        if (line.startsWith(QStringLiteral("  "))) {
            if (line.size() > 2 && !line.at(2).isSpace() && next < entries.size()) {
                help += layOut(entries[next++]);
            }
            continue;
        }
        help += line;
        if (k + 1 < lines.size()) {
            help += u'\n';
        }
    }
    return help;
}
