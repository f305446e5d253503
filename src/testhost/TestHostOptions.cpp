#include "testhost/TestHostOptions.h"

TestHostOptions TestHostOptions::Take(QStringList& arguments) {
    TestHostOptions options;
    QStringList rest;
    bool maxWordsGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--noninteractive")) {
            options.nonInteractive = true;
        } else if (argument == QLatin1String("--autostart")) {
            options.autoStart = true;
        } else if (argument == QLatin1String("--soak-stats")) {
            options.soakStats = true;
        } else if (argument == QLatin1String("--report-title")) {
            options.reportTitle = true;
        } else if (argument == QLatin1String("--exit-after-first-paint")) {
            options.exitAfterFirstPaint = true;
        } else if (argument == QLatin1String("--print-window")) {
            options.printWindow = true;
        } else if (argument == QLatin1String("--report-received")) {
            options.reportReceived = true;
        } else if (argument == QLatin1String("--soak-max-words") && hasValue) {
            bool ok = false;
            options.soakMaxWords = arguments[++i].toULongLong(&ok);
            maxWordsGiven = true;
            if (!ok) {
                options.error = QStringLiteral("--soak-max-words: not a number: ") + arguments[i];
            }
        } else if (argument == QLatin1String("--program-name") && hasValue) {
            options.programName = arguments[++i];
        } else if (argument == QLatin1String("--recover") && hasValue) {
            options.recover = arguments[++i];
            if (options.recover != QLatin1String("open") && options.recover != QLatin1String("keep") &&
                options.recover != QLatin1String("delete")) {
                options.error = QStringLiteral("--recover: open, keep or delete, not ") + options.recover;
            }
        } else if (argument == QLatin1String("--execute") && hasValue) {
            bool ok = false;
            options.execute.append(arguments[++i].toInt(&ok));
            if (!ok) {
                options.error = QStringLiteral("--execute: not a command id: ") + arguments[i];
            }
        } else if (argument == QLatin1String("--save-and-quit") && hasValue) {
            options.saveAndQuit = arguments[++i];
        } else {
            rest.append(argument);
        }
    }
    if (maxWordsGiven && !options.soakStats && options.error.isEmpty()) {
        options.error = QStringLiteral("--soak-max-words needs --soak-stats");
    }
    arguments = rest;
    return options;
}
