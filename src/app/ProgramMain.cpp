#include "app/ProgramMain.h"

#include "app/CCommandLine.h"
#include "app/CVantrelApp.h"
#include "app/ExportJob.h"
#include "app/UiLanguage.h"

#include <QApplication>
#include <cstdio>
#include <optional>

int ProgramMain(int argc, char** argv, const QStringList& arguments, const ProgramHooks& hooks) {
    // Help, version, mistakes and exports need no display, so they are answered before the GUI starts,
    // in a core application that holds the catalogues for their texts.
    std::optional<CCommandLine> parsed;
    {
        QCoreApplication textsOnly(argc, argv);
        InstallTranslations(textsOnly);
        parsed = CCommandLine::Parse(arguments);
        switch (parsed->GetAction()) {
        case CCommandLine::Action::ShowHelp:
        case CCommandLine::Action::ShowVersion:
            std::fputs(qPrintable(parsed->Text() + u'\n'), stdout);
            return 0;
        case CCommandLine::Action::Error:
            std::fputs(qPrintable(QStringLiteral("vantrel: ") + parsed->Text() + u'\n'), stderr);
            return 2;
        case CCommandLine::Action::Export:
            return RunExportJob(*parsed);
        case CCommandLine::Action::Print:
            // Printing a file shows no window, so it needs no display.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
                qputenv("QT_QPA_PLATFORM", "offscreen");
            }
            break;
        case CCommandLine::Action::Run:
            break;
        }
    }
    const CCommandLine& commandLine = *parsed;

    QApplication qtApp(argc, argv);
    InstallTranslations(qtApp);
    CVantrelApp theApp;
    if (hooks.beforeStart) {
        hooks.beforeStart(theApp);
    }
    if (commandLine.GetAction() == CCommandLine::Action::Print) {
        return theApp.RunPrintJob(commandLine);
    }
    const bool started = theApp.InitInstance(commandLine);
    if (started && hooks.started) {
        hooks.started(theApp);
    }
    const int loopCode = started ? QApplication::exec() : 1;
    if (hooks.loopEnded) {
        hooks.loopEnded(theApp);
    }
    const int exitCode = theApp.ExitInstance();
    return loopCode != 0 ? loopCode : exitCode;
}
