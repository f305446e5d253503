#include "capture/TextExport.h"

#include "capture/CAtomicFile.h"
#include "capture/CTextGrid.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Blocks of rows formatted at once by a large export, and the words of a block.
constexpr unsigned kMostThreads = 4;
constexpr std::uint64_t kBlockWords = kExportTickWords / 2;

// Threads joined when it goes, however the scope ends.
struct CJoinedThreads {
    CJoinedThreads() = default;
    CJoinedThreads(const CJoinedThreads&) = delete;
    CJoinedThreads& operator=(const CJoinedThreads&) = delete;
    ~CJoinedThreads() {
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    std::vector<std::thread> threads;
};

} // namespace

bool WriteText(CAtomicFile& out, const WordStore& words, const ExportOptions& options,
               const ExportTick& tick) {
    unsigned threads = options.threads;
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
    grid.FlushLines();

    // The row that begins at `begin` ends after Cols placed words, or with the range; words the layout
    // hides after its last go with it, so that the next row begins at a placed word.
    const auto rowEndOf = [&](std::uint64_t begin) {
        std::uint64_t end = begin;
        for (std::int64_t n = 0; end < range.end && n < cols; ++end) {
            n += places(words[end]) ? 1 : 0;
        }
        while (end < range.end && !places(words[end])) {
            ++end;
        }
        return end;
    };
    // Rows go out in blocks of some kBlockWords words. Formatting them costs more than writing them, so
    // a large export formats up to kMostThreads blocks at once, each on a thread with a grid of its own
    // measured as this one, while this thread writes the blocks formatted before. The blocks' buffers
    // are kept from batch to batch.
    struct Block {
        std::int64_t firstRow;
        std::int64_t endRow;
        std::uint64_t begin;
    };
    const auto format = [&](const Block& block, std::string& text) {
        text.clear();
        CTextGrid blockGrid(grid, [&text](std::string_view piece) { text += piece; });
        std::uint64_t begin = block.begin;
        for (std::int64_t row = block.firstRow; row < block.endRow; ++row) {
            const std::uint64_t end = rowEndOf(begin);
            blockGrid.WriteRow(words, row, {begin, end}, range);
            begin = end;
        }
    };
    if (threads == 0) {
        threads = range.end - range.begin < 2 * kBlockWords
                      ? 1U
                      : std::clamp(std::thread::hardware_concurrency(), 1U, kMostThreads);
    }
    std::int64_t row = firstRow;
    std::vector<std::string> formatted(threads);
    std::vector<std::string> next(threads);
    std::size_t formattedBlocks = 0;
    std::uint64_t formattedEnd = rowBegin; // the end of the words of `formatted`
    while (row <= lastRow || formattedBlocks > 0) {
        std::vector<Block> blocks;
        while (blocks.size() < threads && row <= lastRow) {
            Block block{row, row, rowBegin};
            while (row <= lastRow && rowBegin - block.begin < kBlockWords) {
                rowBegin = rowEndOf(rowBegin);
                ++row;
            }
            block.endRow = row;
            blocks.push_back(block);
        }
        // A failure on a thread (no memory for its block) is the export's, told once every thread ended.
        std::vector<std::exception_ptr> failures(blocks.size());
        {
            CJoinedThreads started;
            if (threads > 1) {
                for (std::size_t k = 0; k < blocks.size(); ++k) {
                    const auto formatBlock = [&format, &blocks, &next, &failures, k] {
                        try {
                            format(blocks[k], next[k]);
                        } catch (...) {
                            failures[k] = std::current_exception();
                        }
                    };
                    try {
                        started.threads.emplace_back(formatBlock);
                    } catch (const std::system_error&) {
                        formatBlock(); // no thread to be had: this one formats the block
                    }
                }
            } else if (!blocks.empty()) {
                format(blocks[0], next[0]);
            }
            for (std::size_t k = 0; k < formattedBlocks; ++k) {
                out.Append(formatted[k]);
            }
        }
        for (const std::exception_ptr& failure : failures) {
            if (failure) {
                std::rethrow_exception(failure);
            }
        }
        if (formattedBlocks > 0 && !tick(formattedEnd - std::min(formattedEnd, range.begin))) {
            return false;
        }
        formatted.swap(next);
        formattedBlocks = blocks.size();
        formattedEnd = rowBegin;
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
    const std::int64_t lastRow = firstRow + static_cast<std::int64_t>((placedBefore + placedInRange - 1) /
                                                                      static_cast<std::uint64_t>(cols));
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
