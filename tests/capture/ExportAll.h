#pragma once

#include "capture/CaptureExport.h"

#include <string>

// Exports the whole of `words` to `path` in `format`, every byte shown as "x": a writer like the others,
// for tests of how files are written rather than of what an export holds.
inline FileResult ExportAll(ExportFormat format, const std::string& path, const WordStore& words) {
    static const CellTexts texts = [] {
        CellTexts t;
        t.fill("x");
        return t;
    }();
    ExportOptions options;
    options.format = format;
    options.range = WholeCapture(words);
    options.texts = &texts;
    return ExportCapture(path, words, options);
}
