#pragma once

// The simulated box flooding through the driver binding, the reader thread, posted events, the document
// and the view, with the real event loop: shared by the end-to-end benchmarks.
#include "capture/CCaptureJournal.h"
#include "capture/CJournalBorrowing.h"
#include "capture/CVantrelDoc.h"
#include "device/CCaptureLink.h"
#include "device/DriverPath.h"
#include "link/CCaptureController.h"
#include "link/CCaptureReceiver.h"
#include "view/CVantrelView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace window_flood {

inline std::string SimLibrary() {
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    return ResolveDriverPath("sim", (exe.parent_path().parent_path() / "bin").string(), VANTREL_LIBDIR);
}

// The intervals between the ticks of a 10 ms timer while the event loop runs for `ms`.
inline std::vector<double> TickIntervals(QApplication& app, int ms) {
    std::vector<double> intervals;
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        intervals.push_back(static_cast<double>(now - last));
        last = now;
    });
    QTimer::singleShot(ms, &app, &QApplication::quit);
    clock.start();
    tick.start(10);
    app.exec();
    return intervals;
}

inline double P99(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() * 99 / 100];
}

struct FloodRun {
    double words = 0;        // taken by the window while the loop ran
    double seconds = 0;      // how long the window took words: the loop's run, or less if the session ended
    bool endedEarly = false; // the session ended (words waiting beyond the bound) before the run did
    double wordsPerSecond = 0;
    double timerP99 = 0;
    double bytesPerWord = 0;
    double flushSeconds = 0;  // with a journal: from the end until every word is on the disk
    double documentBytes = 0; // the document's own memory then, the words flushed read back from the journal
};

// A session of the box configured by `options` into a fresh document and view for `ms`, its words also
// going to `journal` unless that is null (the document then reads back what the journal flushed, as
// monitoring does).
inline FloodRun Flood(QApplication& app, CCaptureLink& link, const char* options, int ms,
                      CCaptureJournal* journal = nullptr) {
    setenv("VANTREL_BOXSIM", options, 1);
    CViewSetting settings;
    settings.NewScroll = 1;
    CVantrelDoc doc(RowLayoutOptions::Of(settings));
    CDisplayOptions displayOptions(settings, doc);
    CVantrelView view(&doc, displayOptions);
    // The program's path: the reader's events go to the receiver, which appends to the observed capture.
    CCaptureReceiver receiver(doc);
    view.resize(1280, 800);
    view.show();
    FloodRun result;
    CCaptureController controller(link);
    // Lent to the journal as the monitor commands do, on a timer.
    CJournalBorrowing borrowing(doc);
    QTimer borrowTick;
    QObject::connect(&borrowTick, &QTimer::timeout, [&borrowing] { borrowing.Borrow(); });
    if (journal != nullptr) {
        borrowing.Follow(journal->Tail());
        borrowTick.start(100);
    }
    if (!controller.Start(CMonitorSetting{}, &receiver, journal)) {
        return result;
    }
    QElapsedTimer run;
    run.start();
    // An unpaced flood outruns the window or the journal's disk, and the controller then ends the session
    // once its bound of words waiting is reached, the end coming after the words it has: the rate counts
    // the time until then, so that it is the program's rate and not the share of the run the session lasted.
    qint64 endedMs = -1;
    QObject::connect(&receiver, &CCaptureReceiver::captureEnded, [&](unsigned, CaptureEnd) {
        if (endedMs < 0) {
            endedMs = run.elapsed();
        }
    });
    result.timerP99 = P99(TickIntervals(app, ms));
    // What the window took while the loop ran, not what waited in the queue when it ended.
    result.words = static_cast<double>(doc.RawCount());
    const qint64 ranMs = run.elapsed();
    result.endedEarly = endedMs >= 0;
    result.seconds = static_cast<double>(result.endedEarly ? endedMs : ranMs) / 1000.0;
    result.wordsPerSecond = result.words / result.seconds;
    controller.Stop();
    controller.Join();
    if (journal != nullptr) {
        QElapsedTimer flush;
        flush.start();
        if (journal->Flush() == 0) {
            result.flushSeconds = static_cast<double>(flush.nsecsElapsed()) / 1e9;
        }
        controller.DeliverPending();
        borrowing.Borrow();
        result.documentBytes = static_cast<double>(doc.MemoryBytes());
    }
    if (doc.RawCount() > 0) {
        result.bytesPerWord = static_cast<double>(doc.MemoryBytes()) / static_cast<double>(doc.RawCount());
    }
    return result;
}

} // namespace window_flood
