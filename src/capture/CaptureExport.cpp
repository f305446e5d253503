#include "capture/CaptureExport.h"

#include "capture/CAtomicFile.h"
#include "capture/ControlLines.h"
#include "capture/ExportFormats.h"
#include "capture/IFrameExport.h"
#include "capture/LostPageGuard.h"

#include <cerrno>

std::optional<ExportRange> MarkedRange(const WordStore& words) {
    std::optional<ExportRange> range;
    for (std::uint64_t i = 0; i < words.size(); ++i) {
        if (IsMarked(words[i])) {
            if (!range) {
                range = ExportRange{i, i + 1};
            }
            range->end = i + 1;
        }
    }
    return range;
}

TextLayout TextLayout::FromSetting(const CViewSetting& setting) {
    TextLayout layout;
    layout.cols = setting.RowCols();
    layout.showIdle = setting.ShowsIdle();
    for (const ControlLineInfo& info : kControlLines) {
        if (setting.ShowsLine(info.line)) {
            layout.lines.push_back(info.line);
        }
    }
    return layout;
}

FileResult ExportCapture(const std::string& path, const WordStore& words, const ExportOptions& options,
                         const FileProgress& progress) {
    ExportRange range = options.range;
    range.end = std::min<std::uint64_t>(range.end, words.size());
    range.begin = std::min(range.begin, range.end);
    const std::uint64_t total = range.end - range.begin;
    const ExportTick tick = [&progress, total](std::uint64_t done) {
        return !progress || progress(done, total);
    };
    // Words that another program cut off the file read as zeros (lost_page_guard): an export that met
    // any, or that would read past the cut, fails rather than writing them.
    FileResult shortened{false, EIO};
    shortened.shortened = true;
    const std::uint64_t lostBefore = lost_page_guard::LostPages();
    if (words.ReadableWords() < range.end) {
        return shortened;
    }
    CAtomicFile file(path);
    if (const FileResult opened = file.Open(); !opened.ok) {
        return opened;
    }
    ExportOptions clamped = options;
    clamped.range = range;
    const ExportFormatInfo& format = ExportFormatOf(options.format);
    if (format.framing == ExportFraming::Required && options.frames == nullptr) {
        return {false, EINVAL};
    }
    const bool framed = format.framing != ExportFraming::None && options.frames != nullptr;
    if (!(framed ? options.frames->Write(file, words, clamped, tick)
                 : format.write(file, words, clamped, tick))) {
        return {false, ECANCELED};
    }
    if (lost_page_guard::LostPages() != lostBefore && words.ReadableWords() < range.end) {
        return shortened;
    }
    return file.Commit();
}
