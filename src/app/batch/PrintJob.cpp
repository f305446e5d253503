/*
 * Passes the command line's file, PDF target and page range to the print routine with the stored
 * view settings, and prints its error text when the code is not 0.
 */
#include "app/batch/PrintJob.h"

#include "app/shell/CAppSettings.h"
#include "app/shell/CCommandLine.h"
#include "view/PrintCaptureFile.h"

#include <cstdio>

int RunPrintJob(const CCommandLine& commandLine, const CAppSettings& settings) {
    const auto pages = commandLine.Pages();
    QString error;
    // Without --pages both ends of the range are passed as 0.
    const int code = PrintCaptureFile(commandLine.File(), commandLine.PdfOutput(), pages ? pages->first : 0,
                                      pages ? pages->second : 0, settings.m_viewSetting, &error);
    if (code != 0) {
        std::fputs(qPrintable(QStringLiteral("vantrel: ") + error + u'\n'), stderr);
    }
    return code;
}
