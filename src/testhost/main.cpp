// vantrel-testhost: the program with the switches of unattended runs (TestHostOptions.h), for tests, the
// soak run and the benchmarks. Built beside the program from the same libraries; never installed.
#include "app/CMainFrame.h"
#include "app/CMonitorCommands.h"
#include "app/CVantrelApp.h"
#include "app/ProgramMain.h"
#include "testhost/CExitAfterFirstPaint.h"
#include "testhost/CSoakStats.h"
#include "testhost/CStderrPrompts.h"
#include "testhost/TestHostOptions.h"

#include <QAction>
#include <QMenuBar>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// The texts a user reads first, one per line: the title as the title bar shows it, then each menu.
void PrintWindow(const CMainFrame& frame) {
    QString title = frame.windowTitle();
    title.remove(QStringLiteral("[*]"));
    std::printf("title: %s\n", qPrintable(title));
    for (const QAction* menu : frame.menuBar()->actions()) {
        std::printf("menu: %s\n", qPrintable(menu->text()));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const TestHostOptions options = TestHostOptions::Take(arguments);
    if (!options.error.isEmpty()) {
        std::fputs(qPrintable(QStringLiteral("vantrel-testhost: ") + options.error + u'\n'), stderr);
        return 2;
    }

    std::unique_ptr<CSoakStats> soakStats;
    ProgramHooks hooks;
    hooks.beforeStart = [&options](CVantrelApp& app) {
        if (options.nonInteractive) {
            app.SetUserPrompts(std::make_unique<CStderrPrompts>());
        }
        if (!options.programName.isEmpty()) {
            app.SetProgramName(options.programName);
        }
    };
    hooks.started = [&options, &soakStats](CVantrelApp& app) {
        if (options.printWindow) {
            PrintWindow(*app.MainFrame());
        }
        if (options.exitAfterFirstPaint) {
            new CExitAfterFirstPaint(app.MainFrame());
        }
        if (options.soakStats) {
            soakStats =
                std::make_unique<CSoakStats>(app.Document(), options.soakMaxWords, [&app](bool start) {
                    if (start) {
                        app.Monitor().OnStart();
                    } else {
                        app.Monitor().OnStop();
                        app.Monitor().Join();
                    }
                });
        }
        if (options.autoStart) {
            QTimer::singleShot(0, app.MainFrame(), [&app] { app.Monitor().OnStart(); });
        }
    };
    // The figures read the document, which ExitInstance takes down.
    hooks.loopEnded = [&soakStats](CVantrelApp&) { soakStats.reset(); };
    return ProgramMain(argc, argv, arguments, hooks);
}
