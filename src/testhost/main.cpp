// vantrel-testhost: the program with the switches of unattended runs (TestHostOptions.h), for tests, the
// soak run and the benchmarks. Built beside the program from the same libraries; never installed.
#include "app/commands/CCommandTable.h"
#include "app/commands/CMonitorSession.h"
#include "app/shell/CVantrelApp.h"
#include "app/shell/ProgramMain.h"
#include "app/window/CMainFrame.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"
#include "testhost/CExitAfterFirstPaint.h"
#include "testhost/CSoakStats.h"
#include "testhost/CStderrPrompts.h"
#include "testhost/TestHostOptions.h"
#include "view/FileName.h"

#include <QAction>
#include <QApplication>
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
        arguments.append(FileNameText(QByteArray(argv[i])));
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
            const auto answer = options.recover == QLatin1String("open") ? IUserPrompts::RecoveryAnswer::Open
                                : options.recover == QLatin1String("delete")
                                    ? IUserPrompts::RecoveryAnswer::Delete
                                    : IUserPrompts::RecoveryAnswer::Keep;
            app.SetUserPrompts(std::make_unique<CStderrPrompts>(answer));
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
                        // The capture was just emptied, discarding its words: so goes their journal.
                        app.Monitor().ReleaseJournal();
                        app.Monitor().OnStart();
                    } else {
                        app.Monitor().OnStop();
                        app.Monitor().Join();
                    }
                });
        }
        if (!options.execute.isEmpty()) {
            QTimer::singleShot(0, app.MainFrame(), [&app, &options] {
                for (const int id : options.execute) {
                    app.Commands().Execute(id);
                }
                std::printf("executed\n");
                std::fflush(stdout);
            });
        }
        if (!options.saveAndQuit.isEmpty()) {
            // Written as it is, journal and all untouched: a check of what the start produced.
            QTimer::singleShot(0, app.MainFrame(), [&app, &options] {
                const FileResult saved =
                    SaveCaptureFile(FileNameOf(options.saveAndQuit), app.Document().Words());
                QApplication::exit(saved.ok ? 0 : 3);
            });
        }
        if (options.reportTitle) {
            const auto report = [](const QString& title) {
                std::fprintf(stderr, "title: %s\n", qPrintable(title));
                std::fflush(stderr);
            };
            report(app.MainFrame()->windowTitle());
            QObject::connect(app.MainFrame(), &QWidget::windowTitleChanged, report);
        }
        if (options.reportReceived) {
            // What the program has received, for a test that kills it to hold the recovery against.
            auto* report = new QTimer(app.MainFrame());
            QObject::connect(report, &QTimer::timeout, [&app] {
                std::printf("received %llu\n", static_cast<unsigned long long>(app.Document().RawCount()));
                std::fflush(stdout);
            });
            report->start(50);
        }
        if (options.autoStart) {
            QTimer::singleShot(0, app.MainFrame(), [&app] { app.Monitor().OnStart(); });
        }
    };
    // The figures read the document, which ExitInstance takes down.
    hooks.loopEnded = [&soakStats](CVantrelApp&) { soakStats.reset(); };
    return ProgramMain(argc, argv, arguments, hooks);
}
