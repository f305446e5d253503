#pragma once

#include "capture/CaptureExport.h"

#include <span>
#include <string_view>

class CAtomicFile;

// Writes `options.range` (within the capture) of `words` to `out`; false when `tick` stopped it.
using ExportWriter = bool (*)(CAtomicFile& out, const WordStore& words, const ExportOptions& options,
                              const ExportTick& tick);

// One export format: everything the export dialog, `--export`, the file dialog and the export itself need
// to know of it. The texts are Japanese, marked for the catalogue under the context "ExportFormat".
struct ExportFormatInfo {
    ExportFormat id;
    std::string_view name;      // on the command line: --export NAME
    std::string_view extension; // of the files written, without its dot
    const char* choice;         // the export dialog's option, with its accelerator
    const char* filter;         // the file dialog's name filter
    ExportWriter write;         // the writer of words; a Required row's passes the frames on
    ExportFraming framing = ExportFraming::None;
};

// Every export format, in the order the dialog offers them.
[[nodiscard]] std::span<const ExportFormatInfo> ExportFormats();
// The row of `id`.
[[nodiscard]] const ExportFormatInfo& ExportFormatOf(ExportFormat id);
// The row whose command-line name is `name`; nullptr when none is.
[[nodiscard]] const ExportFormatInfo* FindExportFormat(std::string_view name);
