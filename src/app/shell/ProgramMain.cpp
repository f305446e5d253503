#include "app/shell/ProgramMain.h"

#include "app/batch/ExportJob.h"
#include "app/batch/ListDevicesJob.h"
#include "app/batch/PrintJob.h"
#include "app/batch/RecordJob.h"
#include "app/instance/WindowActivation.h"
#include "app/shell/CCommandLine.h"
#include "app/shell/CVantrelApp.h"
#include "app/shell/DesktopIntegration.h"
#include "app/shell/UiLanguage.h"

#include <QApplication>
#include <QStandardPaths>
#include <cstdio>
#include <optional>

namespace {

// --install-desktop-entry: the per-user registration, reported on stdout (or why not, on stderr).
int InstallDesktopEntry() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) {
        const QString reason = QCoreApplication::translate(
            "ProgramMain", "データを置くディレクトリがわかりません（HOME を確認してください）。");
        std::fputs(qPrintable(QStringLiteral("vantrel: ") + reason + u'\n'), stderr);
        return 1;
    }
    const DesktopInstallResult result =
        InstallDesktopIntegration(QCoreApplication::applicationFilePath(), data);
    for (const QString& path : result.written) {
        std::fputs(qPrintable(path + u'\n'), stdout);
    }
    if (!result.error.isEmpty()) {
        std::fputs(qPrintable(QStringLiteral("vantrel: ") + result.error + u'\n'), stderr);
        return 1;
    }
    const QString done = QCoreApplication::translate("ProgramMain", "デスクトップに登録しました: %1");
    std::fputs(qPrintable(done.arg(data) + u'\n'), stdout);
    return 0;
}

} // namespace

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
        case CCommandLine::Action::Export: {
            CAppSettings settings;
            settings.Load();
            return RunExportJob(*parsed, settings);
        }
        case CCommandLine::Action::Record: {
            // A core application only: recording needs no display and no platform plugin.
            CAppSettings settings;
            settings.Load();
            return RunRecordJob(*parsed, settings);
        }
        case CCommandLine::Action::InstallDesktopEntry:
            return InstallDesktopEntry();
        case CCommandLine::Action::ListDevices:
            return RunListDevicesJob(*parsed);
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

    const QByteArray activationToken = LaunchActivationToken();
    QApplication qtApp(argc, argv);
    InstallTranslations(qtApp);
    CVantrelApp theApp;
    theApp.SetActivationToken(activationToken);
    if (hooks.beforeStart) {
        hooks.beforeStart(theApp);
    }
    if (commandLine.GetAction() == CCommandLine::Action::Print) {
        theApp.Settings().Load();
        return RunPrintJob(commandLine, theApp.Settings());
    }
    const bool started = theApp.InitInstance(commandLine);
    if (started && hooks.started) {
        hooks.started(theApp);
    }
    const int loopCode = started ? QApplication::exec() : (theApp.HandedOver() ? 0 : 1);
    if (hooks.loopEnded) {
        hooks.loopEnded(theApp);
    }
    const int exitCode = theApp.ExitInstance();
    return loopCode != 0 ? loopCode : exitCode;
}
