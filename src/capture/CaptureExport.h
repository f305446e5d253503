#pragma once

#include "capture/CViewSetting.h"
#include "capture/CaptureFile.h"
#include "capture/CaptureWord.h"
#include "capture/ExportFormat.h"
#include "capture/LineTiming.h"
#include "capture/WordStore.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Raw indices [begin, end) of the words to export.
struct ExportRange {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    friend bool operator==(const ExportRange&, const ExportRange&) = default;
};

[[nodiscard]] inline ExportRange WholeCapture(const WordStore& words) {
    return {0, words.size()};
}
// From the first to the last marked word, both included, whether or not the words are shown; nullopt when
// no word is marked.
[[nodiscard]] std::optional<ExportRange> MarkedRange(const WordStore& words);

// The UTF-8 cell text of every byte value in the display code being exported.
using CellTexts = std::array<std::string, 256>;

// How the text export and the copied row lay the grid out, as the screen does.
struct TextLayout {
    std::int64_t cols = 16;         // words per display row, at least 1
    bool showIdle = true;           // idle-time words take cells
    std::vector<ControlLine> lines; // the control-line lanes below TXD and RXD, top to bottom

    // The layout of the view settings: Cols below 1 is one word per row; lanes only for flags of 1.
    [[nodiscard]] static TextLayout FromSetting(const CViewSetting& setting);
};

class IFrameExport;

struct ExportOptions {
    ExportFormat format = ExportFormat::Csv;
    ExportRange range;
    LineTiming timing;      // for the estimated times
    const CellTexts* texts; // CSV and text
    TextLayout layout;      // text
    unsigned threads = 0;   // text: the threads that may format it at once; 0 for as many as help
    // Cuts the export into frames where its format allows (ExportFraming); none writes words as they are.
    const IFrameExport* frames = nullptr;
};

// Called every so many words with the words done; false stops the export.
using ExportTick = std::function<bool(std::uint64_t wordsDone)>;
inline constexpr std::uint64_t kExportTickWords = std::uint64_t{1} << 18;

// Calls `each(firstIndex, words)` for the words of `range` in contiguous pieces (the store's chunks), and
// `tick` before each piece and at the end; false when tick stopped it.
template <typename Each>
bool ForEachSpan(const WordStore& words, ExportRange range, const ExportTick& tick, Each&& each) {
    for (std::uint64_t i = range.begin; i < range.end;) {
        if (!tick(i - range.begin)) {
            return false;
        }
        const std::uint64_t k = i / WordStore::kChunkSize;
        const std::span<const CaptureWord> chunk = words.Chunk(k);
        const std::uint64_t chunkBegin = k * WordStore::kChunkSize;
        const std::uint64_t end = std::min<std::uint64_t>(range.end, chunkBegin + chunk.size());
        each(i, chunk.subspan(i - chunkBegin, end - i));
        i = end;
    }
    return tick(range.end - range.begin);
}

// Writes `options.range` of `words` to `path` in the chosen format, atomically as Save does. `progress`
// hears words done of words to do and may cancel (the result is then ECANCELED and nothing is written).
FileResult ExportCapture(const std::string& path, const WordStore& words, const ExportOptions& options,
                         const FileProgress& progress = {});
