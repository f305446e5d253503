#include "capture/TextExport.h"

#include "capture/CAtomicFile.h"
#include "capture/CTextGrid.h"

#include <algorithm>
#include <memory>

bool WriteText(CAtomicFile& out, const WordStore& words, const ExportOptions& options,
               const ExportTick& tick) {
    const ExportRange range = options.range;
    const TextLayout& layout = options.layout;
    const CellTexts& texts = *options.texts;
    const std::int64_t cols = std::max<std::int64_t>(layout.cols, 1);
    const auto places = [&layout](CaptureWord w) { return layout.showIdle || !IsIdleWord(w); };

    // Where the row of the first word begins: counted from the start, as the rows are.
    std::uint64_t placed = 0;
    std::uint64_t rowBegin = 0;
    for (std::uint64_t i = 0; i < range.begin; ++i) {
        if (places(words[i])) {
            if (placed % static_cast<std::uint64_t>(cols) == 0) {
                rowBegin = i;
            }
            ++placed;
        }
    }
    if (placed % static_cast<std::uint64_t>(cols) == 0) {
        rowBegin = range.begin;
    }
    const std::uint64_t placedBefore = placed;
    const auto firstRow = static_cast<std::int64_t>(placedBefore / static_cast<std::uint64_t>(cols));

    CTextGrid grid(layout, texts, [&out](std::string_view text) { out.Append(text); });
    std::uint64_t placedInRange = 0;
    for (std::uint64_t i = range.begin; i < range.end; ++i) {
        if (places(words[i])) {
            grid.Measure(words[i]);
            ++placedInRange;
        }
    }
    if (placedInRange == 0) {
        return tick(range.end - range.begin);
    }
    const auto lastRow =
        static_cast<std::int64_t>((placedBefore + placedInRange - 1) / static_cast<std::uint64_t>(cols));
    const std::int64_t columns =
        lastRow > firstRow
            ? cols
            : static_cast<std::int64_t>(placedBefore % static_cast<std::uint64_t>(cols) + placedInRange);
    grid.MeasureRows(lastRow, columns);
    grid.WriteHeader(columns);

    std::uint64_t nextTick = range.begin;
    for (std::int64_t row = firstRow; row <= lastRow; ++row) {
        // The row ends after Cols placed words, or with the range.
        std::uint64_t rowEnd = rowBegin;
        for (std::int64_t n = 0; rowEnd < range.end && n < cols; ++rowEnd) {
            n += places(words[rowEnd]) ? 1 : 0;
        }
        // Skip words the layout hides after the row's last, so that the next row begins at a placed word.
        while (rowEnd < range.end && !places(words[rowEnd])) {
            ++rowEnd;
        }
        grid.WriteRow(words, row, {rowBegin, rowEnd}, range);
        if (rowEnd >= nextTick) {
            if (!tick(rowEnd - std::min(rowEnd, range.begin))) {
                return false;
            }
            nextTick = rowEnd + kExportTickWords;
        }
        rowBegin = rowEnd;
    }
    return tick(range.end - range.begin);
}

std::string RowText(const WordStore& words, const TextLayout& layout, const CellTexts& texts,
                    std::int64_t row, ExportRange rowWords) {
    std::string text;
    {
        CTextGrid grid(layout, texts, [&text](std::string_view s) { text += s; });
        for (std::uint64_t i = rowWords.begin; i < rowWords.end; ++i) {
            if (layout.showIdle || !IsIdleWord(words[i])) {
                grid.Measure(words[i]);
            }
        }
        grid.MeasureRows(row, 1);
        grid.WriteRow(words, row, rowWords, rowWords);
    }
    return text;
}

std::string RangeText(const WordStore& words, const TextLayout& layout, const CellTexts& texts,
                      std::int64_t firstRow, std::uint64_t rowBegin, ExportRange range) {
    const std::int64_t cols = std::max<std::int64_t>(layout.cols, 1);
    const auto places = [&layout](CaptureWord w) { return layout.showIdle || !IsIdleWord(w); };
    std::string text;
    // The grid hands over its last lines when it goes.
    auto grid = std::make_unique<CTextGrid>(layout, texts, [&text](std::string_view s) { text += s; });
    std::uint64_t placedBefore = 0; // placed words of the first row before the range
    for (std::uint64_t i = rowBegin; i < range.begin; ++i) {
        placedBefore += places(words[i]) ? 1 : 0;
    }
    std::uint64_t placedInRange = 0;
    for (std::uint64_t i = range.begin; i < range.end; ++i) {
        if (places(words[i])) {
            grid->Measure(words[i]);
            ++placedInRange;
        }
    }
    if (placedInRange == 0) {
        return text;
    }
    const std::int64_t lastRow =
        firstRow + static_cast<std::int64_t>((placedBefore + placedInRange - 1) / static_cast<std::uint64_t>(cols));
    const std::int64_t columns =
        lastRow > firstRow ? cols : static_cast<std::int64_t>(placedBefore + placedInRange);
    grid->MeasureRows(lastRow, columns);
    grid->WriteHeader(columns);
    for (std::int64_t row = firstRow; row <= lastRow; ++row) {
        std::uint64_t rowEnd = rowBegin;
        for (std::int64_t n = 0; rowEnd < range.end && n < cols; ++rowEnd) {
            n += places(words[rowEnd]) ? 1 : 0;
        }
        while (rowEnd < range.end && !places(words[rowEnd])) {
            ++rowEnd;
        }
        grid->WriteRow(words, row, {rowBegin, rowEnd}, range);
        rowBegin = rowEnd;
    }
    grid.reset();
    return text;
}

std::string HexBytesText(const WordStore& words, ExportRange range, std::uint64_t* bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    std::uint64_t count = 0;
    for (std::uint64_t i = range.begin; i < range.end; ++i) {
        const CaptureWord word = words[i];
        if (!IsDataWord(word)) {
            continue;
        }
        if (count++ > 0) {
            text += ' ';
        }
        text += kDigits[DataByte(word) >> 4];
        text += kDigits[DataByte(word) & 0x0F];
    }
    if (bytes != nullptr) {
        *bytes = count;
    }
    return text;
}
