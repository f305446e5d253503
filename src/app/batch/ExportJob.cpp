/*
 * Exports a capture from file to file: it loads the words, builds the export options from the
 * stored settings and the command line, narrows them to the marked range if asked, and writes the
 * result. Each step that fails prints its reason and ends the job, so nothing is written unless
 * loading and the range succeeded.
 */
#include "app/batch/ExportJob.h"

#include "app/shell/CAppSettings.h"
#include "app/shell/CCommandLine.h"
#include "capture/CaptureFile.h"
#include "view/ExportSettings.h"
#include "view/FileErrorText.h"
#include "view/FileName.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// Returns the exit code as well, so that a caller can report and leave in one statement.
int Fail(const QString& reason) {
    std::fputs(qPrintable(QStringLiteral("vantrel: ") + reason + u'\n'), stderr);
    return 1;
}

} // namespace

int RunExportJob(const CCommandLine& commandLine, const CAppSettings& settings) {
    const CViewSetting& viewSetting = settings.m_viewSetting;
    const CMonitorSetting& monitorSetting = settings.m_monitorSetting;

    WordStore words;
    const FileResult read = LoadCaptureFile(FileNameOf(commandLine.File()), words);
    if (!read.ok) {
        return Fail(QCoreApplication::translate("ExportJob", "%1 を開けませんでした: %2")
                        .arg(DisplayFileName(commandLine.File()), FileErrorText(read)));
    }
    const ExportPlan plan(commandLine.ExportFormatChosen(), viewSetting, monitorSetting,
                          commandLine.Framing(), commandLine.ExportFilter());
    ExportOptions options = plan.Options();
    if (commandLine.ExportMarksOnly()) {
        // Without marks the request is an error; going on would export the plan's own range
        // instead of the one asked for.
        const std::optional<ExportRange> marked = MarkedRange(words);
        if (!marked) {
            return Fail(QCoreApplication::translate("ExportJob", "%1 にはマークがありません (--range marks)")
                            .arg(DisplayFileName(commandLine.File())));
        }
        options.range = *marked;
    }
    const QString out = commandLine.ExportOutput();
    const FileResult written = ExportCapture(FileNameOf(out), words, options);
    if (!written.ok) {
        return Fail(QCoreApplication::translate("ExportJob", "%1 に書き出せませんでした: %2")
                        .arg(DisplayFileName(out), FileErrorText(written)));
    }
    return 0;
}
