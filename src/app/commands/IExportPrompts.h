#pragma once

#include "capture/CaptureExport.h"

#include <QString>
#include <optional>

// The questions of the export command, so that it runs with a fake user in tests.
class IExportPrompts {
public:
    struct Choice {
        ExportFormat format = ExportFormat::Csv;
        bool marksOnly = false; // from the first to the last marked word
        bool filtered = false;  // only the frames the frames pane's filter passes
    };

    virtual ~IExportPrompts() = default;

    // Format and range; the marks range is offered only when `hasMarks`, the pane's filter only when
    // `hasFilter`. nullopt when cancelled.
    virtual std::optional<Choice> AskExport(bool hasMarks, bool hasFilter) = 0;
    // The file to write, with the format's extension added to a name typed without one (the question
    // about replacing a file is asked about that final name); empty when cancelled.
    virtual QString AskExportFileName(ExportFormat format, const QString& suggestion) = 0;
};
