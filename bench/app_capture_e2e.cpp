// End to end: the simulated box flooding through the driver binding, the reader thread, posted events,
// the document and the view, with the real event loop. Unpaced, the whole path against the document
// taking the same batches directly; paced at a rate far above any real line, whether the path keeps up
// and how responsive the loop stays meanwhile (a 10 ms timer, against the same timer on an idle loop).
#include "BenchRatio.h"
#include "boxsim/FloodPattern.h"
#include "capture/CVantrelDoc.h"
#include "device/CCaptureLink.h"
#include "device/CWordAssembler.h"
#include "device/DriverPath.h"
#include "link/CCaptureController.h"
#include "view/CVantrelView.h"
#include "view/ViewFont.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Unpaced, the whole path keeps at least this share of the rate at which the document alone takes the
// same batches. Paced at kPacedRate (about 170 times a line at 115200 baud both ways), it takes at least
// kKeepUpBound of the words the box sends, and a 10 ms timer's 99th-percentile interval stays within
// kTimerBound times its interval on an idle loop.
constexpr double kRateBound = 0.25;
constexpr const char* kPacedFlood = "scenario=flood,rate=4M";
constexpr double kPacedRate = 4e6;
constexpr double kKeepUpBound = 0.9;
constexpr double kTimerBound = 6.0;
constexpr int kRunMs = 3000;

std::string SimLibrary() {
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    return ResolveDriverPath("sim", (exe.parent_path().parent_path() / "bin").string(), VANTREL_LIBDIR);
}

// The intervals between the ticks of a 10 ms timer while the event loop runs for `ms`.
std::vector<double> TickIntervals(QApplication& app, int ms) {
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

double P99(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() * 99 / 100];
}

// Words per second that the document takes when handed the box's batches directly in one thread, for
// as long as the run: the least the whole path must do with each word.
double DocumentAppendRate() {
    const std::vector<std::uint8_t> bytes = MakeFloodPattern(1, CWordAssembler::kMaxBatchWords);
    const std::vector<CaptureWord> batch = CWordAssembler::Assemble(bytes);
    CViewSetting settings;
    CVantrelDoc doc(settings);
    const auto t0 = std::chrono::steady_clock::now();
    std::chrono::duration<double> elapsed{};
    while (elapsed < std::chrono::milliseconds(kRunMs)) {
        if (!doc.AppendWords(batch)) {
            return 0.0;
        }
        elapsed = std::chrono::steady_clock::now() - t0;
    }
    return static_cast<double>(doc.RawCount()) / elapsed.count();
}

struct FloodRun {
    double wordsPerSecond = 0;
    double timerP99 = 0;
    double bytesPerWord = 0;
};

// A session of the box configured by `options` into a fresh document and view for kRunMs.
FloodRun Flood(QApplication& app, CCaptureLink& link, const char* options) {
    setenv("VANTREL_BOXSIM", options, 1);
    CViewSetting settings;
    settings.NewScroll = 1;
    CVantrelDoc doc(settings);
    CVantrelView view(&doc, settings);
    view.resize(1280, 800);
    view.show();
    FloodRun result;
    CCaptureController controller(link);
    if (!controller.Start(CMonitorSetting{}, &view)) {
        return result;
    }
    QElapsedTimer run;
    run.start();
    result.timerP99 = P99(TickIntervals(app, kRunMs));
    // What the window took while the loop ran, not what waited in the queue when it ended.
    result.wordsPerSecond =
        static_cast<double>(doc.RawCount()) / (static_cast<double>(run.elapsed()) / 1000.0);
    controller.Stop();
    controller.Join();
    if (doc.RawCount() > 0) {
        result.bytesPerWord = static_cast<double>(doc.MemoryBytes()) / static_cast<double>(doc.RawCount());
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    InstallFontSubstitutions();

    const double idleP99 = P99(TickIntervals(app, 1000));
    const double appendRate = DocumentAppendRate();

    CCaptureLink link;
    FloodRun unpaced;
    FloodRun paced;
    if (link.Binding().LoadDriver(SimLibrary())) {
        unpaced = Flood(app, link, "scenario=flood,rate=max");
        paced = Flood(app, link, kPacedFlood);
    }
    std::printf(
        "unpaced flood end to end: %.1f million words/s (10 ms timer p99 %.0f ms), the document alone "
        "%.1f million words/s; document memory %.2f bytes per word\n",
        unpaced.wordsPerSecond / 1e6, unpaced.timerP99, appendRate / 1e6, unpaced.bytesPerWord);
    std::printf("flood paced at %.1f million words/s: %.2f million words/s taken, 10 ms timer p99 %.0f ms "
                "(idle %.0f ms)\n",
                kPacedRate / 1e6, paced.wordsPerSecond / 1e6, paced.timerP99, idleP99);

    BenchVerdict verdict;
    verdict.Ratio("unpaced: end-to-end words/s / the document alone", unpaced.wordsPerSecond, appendRate,
                  kRateBound, BenchVerdict::Bound::AtLeast);
    verdict.Ratio("paced: words/s taken / words/s sent", paced.wordsPerSecond, kPacedRate, kKeepUpBound,
                  BenchVerdict::Bound::AtLeast);
    verdict.Ratio("paced: 10 ms timer p99 interval, flooding / idle (ms)", paced.timerP99, idleP99,
                  kTimerBound);
    return verdict.ExitCode();
}
