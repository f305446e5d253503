#include "navigation/GoToWord.h"

#include "capture/CVantrelDoc.h"

#include <QRegularExpression>

std::optional<std::uint64_t> ParseWordIndex(const QString& text, std::uint64_t count) {
    static const QRegularExpression digits(QStringLiteral("^\\d{1,19}$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    const std::uint64_t value = trimmed.toULongLong();
    if (value >= count) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint64_t> ParseTime(const QString& text) {
    // [[hours:]minutes:]seconds[.fraction]; the parts above seconds in whole numbers.
    static const QRegularExpression form(
        QStringLiteral("^(?:(?:(\\d{1,7}):)?(\\d{1,9}):)?(\\d{1,12})(?:\\.(\\d*))?$"));
    const auto match = form.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const bool clock = !match.captured(2).isEmpty();
    const std::uint64_t hours = match.captured(1).toULongLong();
    const std::uint64_t minutes = match.captured(2).toULongLong();
    const std::uint64_t seconds = match.captured(3).toULongLong();
    // On a clock, minutes and seconds stay below 60 when a larger part stands before them.
    if (clock && (seconds >= 60 || (!match.captured(1).isEmpty() && minutes >= 60))) {
        return std::nullopt;
    }
    const QString fraction = (match.captured(4) + QStringLiteral("000000")).left(6);
    return ((hours * 60 + minutes) * 60 + seconds) * 1'000'000 + fraction.toULongLong();
}

std::optional<Cell> CursorOfRawWord(const CVantrelDoc& doc, std::uint64_t raw) {
    const std::uint64_t placed = doc.PlacedCount();
    if (placed == 0) {
        return std::nullopt;
    }
    // The first placed word at or after `raw`, or the last one.
    std::uint64_t low = 0;
    std::uint64_t high = placed;
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (doc.PlacedRawIndex(middle) < raw) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    const std::uint64_t position = low < placed ? low : placed - 1;
    const auto cols = static_cast<std::uint64_t>(doc.LayoutCols());
    return Cell{static_cast<std::int64_t>(position / cols), static_cast<std::int64_t>(position % cols)};
}
