#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// The switches of unattended runs (tests, soak, benchmarks), which the installed program does not have.
struct TestHostOptions {
    bool nonInteractive = false;      // --noninteractive: messages go to stderr, nobody presses OK
    bool autoStart = false;           // --autostart: monitoring starts once the window is up
    bool soakStats = false;           // --soak-stats: figures on stderr every report interval
    std::uint64_t soakMaxWords = 0;   // --soak-max-words N: with --soak-stats, a capture of N words is
                                      // stopped, emptied and started again (0: never)
    bool exitAfterFirstPaint = false; // --exit-after-first-paint: ends after the first frame, saving nothing
    bool reportTitle = false;         // --report-title: "title: ..." on stderr at every window title
    bool printWindow = false;         // --print-window: the window title and the menu titles on stdout
    bool reportReceived = false;      // --report-received: "received N" on stdout every 50 ms, N the
                                      // words the document holds
    QString programName;              // --program-name NAME: the name of the lock and the recent-file list
    QString recover = QStringLiteral("keep"); // --recover open|keep|delete: the answer about a left journal
    QList<int> execute;  // --execute ID (repeatable): once started, runs these commands as the menu does,
                         // then prints "executed" on stdout
    QString saveAndQuit; // --save-and-quit FILE: once started, writes the capture there and ends
    QString error;       // why the switches cannot be used; empty when they can

    // Takes the switches above out of `arguments` and leaves the program's own arguments.
    [[nodiscard]] static TestHostOptions Take(QStringList& arguments);
};
