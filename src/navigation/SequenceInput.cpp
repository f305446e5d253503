/*
 * Turns a typed entry into the bytes of a sequence, either from groups of hexadecimal digits or
 * from text with backslash escapes. Both parsers refuse the whole entry at the first part they
 * cannot read and pass their result through Checked, which applies the length limits.
 */
#include "navigation/SequenceInput.h"

#include "navigation/ByteSequence.h"

namespace {

int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

// One group of hexadecimal digits into `bytes`; false when it cannot be read.
bool AddHexGroup(const QString& group, std::vector<std::uint8_t>& bytes) {
    // One digit or two always pass this test; a longer group needs an even count, so "0D0" is
    // refused.
    if (group.size() > 2 && group.size() % 2 != 0) {
        return false;
    }
    for (qsizetype i = 0; i < group.size(); i += 2) {
        const int high = HexValue(group[i]);
        // The 0 for a missing second digit only gets a lone digit past the check below.
        const int low = i + 1 < group.size() ? HexValue(group[i + 1]) : 0;
        if (high < 0 || low < 0) {
            return false;
        }
        // A lone digit is the byte of that value.
        bytes.push_back(static_cast<std::uint8_t>(i + 1 < group.size() ? high * 16 + low : high));
    }
    return true;
}

// An entry of nothing but separators yields no bytes and is refused here.
std::optional<std::vector<std::uint8_t>> Checked(std::vector<std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > kMostSequenceBytes) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

std::optional<std::vector<std::uint8_t>> ParseHexSequence(const QString& text) {
    std::vector<std::uint8_t> bytes;
    QString group;
    // The added blank closes the last group, so no second flush is needed after the loop. Doubled
    // separators leave an empty group, which is skipped.
    for (const QChar c : text + QLatin1Char(' ')) {
        if (c.isSpace() || c == QLatin1Char(',')) {
            if (!group.isEmpty() && !AddHexGroup(group, bytes)) {
                return std::nullopt;
            }
            group.clear();
        } else {
            group += c;
        }
    }
    return Checked(std::move(bytes));
}

std::optional<std::vector<std::uint8_t>> ParseTextSequence(const QString& text) {
    std::vector<std::uint8_t> bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // A backslash that begins no complete escape falls through as an ordinary character: \q
        // gives 5C 71, and \x4 at the end gives 5C 78 34.
        if (u == u'\\' && i + 1 < text.size()) {
            const char16_t next = text[i + 1].unicode();
            if (next == u'r' || next == u'n' || next == u't' || next == u'\\') {
                bytes.push_back(next == u'r' ? '\r' : next == u'n' ? '\n' : next == u't' ? '\t' : '\\');
                ++i;
                continue;
            }
            if (next == u'x' && i + 3 < text.size() && HexValue(text[i + 2]) >= 0 &&
                HexValue(text[i + 3]) >= 0) {
                bytes.push_back(
                    static_cast<std::uint8_t>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3])));
                i += 3;
                continue;
            }
        }
        if (u <= 0xFF) {
            bytes.push_back(static_cast<std::uint8_t>(u));
        } else if (u >= 0xFF61 && u <= 0xFF9F) {
            // U+FF71, for example, is 0x10 above U+FF61 and becomes B1.
            bytes.push_back(static_cast<std::uint8_t>(u - 0xFF61 + 0xA1));
        } else {
            return std::nullopt;
        }
    }
    return Checked(std::move(bytes));
}
