#include "navigation/SearchState.h"

QString g_searchText;
SearchMode g_searchMode = SearchMode::Text;

namespace {

// Leading blanks, then digits of `base` while they last; the value is kept modulo 256, which equals the
// low 8 bits of the whole number.
[[nodiscard]] std::uint8_t ReadLowByte(const QString& text, int base) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) {
        ++i;
    }
    unsigned value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (base == 16 && c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else if (base == 16 && c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        }
        if (digit < 0) {
            break;
        }
        value = (value * static_cast<unsigned>(base) + static_cast<unsigned>(digit)) & 0xFFu;
    }
    return static_cast<std::uint8_t>(value);
}

} // namespace

std::vector<std::uint8_t> BuildPattern(const QString& text, SearchMode mode) {
    if (text.isEmpty()) {
        return {};
    }
    switch (mode) {
    case SearchMode::Text: {
        std::vector<std::uint8_t> pattern;
        pattern.reserve(static_cast<std::size_t>(text.size()));
        for (const QChar c : text) {
            pattern.push_back(static_cast<std::uint8_t>(c.unicode() & 0xFFu));
        }
        return pattern;
    }
    case SearchMode::Decimal:
        return {ReadLowByte(text, 10)};
    case SearchMode::Hexadecimal:
        return {ReadLowByte(text, 16)};
    case SearchMode::None:
        break;
    }
    return {};
}
