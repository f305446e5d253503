// End to end: the simulated box flooding through the driver binding, the reader thread, posted events,
// the document and the view, with the real event loop. Unpaced, the whole path against the document
// taking the same batches directly; paced at a rate far above any real line, whether the path keeps up
// and how responsive the loop stays meanwhile (a 10 ms timer, against the same timer on an idle loop).
#include "BenchRatio.h"
#include "WindowFlood.h"
#include "boxsim/FloodPattern.h"
#include "device/CWordAssembler.h"
#include "view/ViewFont.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using window_flood::FloodRun;
using window_flood::P99;
using window_flood::TickIntervals;

// Unpaced, the whole path keeps at least this share of the rate at which the document alone takes the
// same batches. Paced at kPacedRate (about 170 times a line at 115200 baud both ways), it takes at least
// kKeepUpBound of the words the box sends. Paced or not, a 10 ms timer's 99th-percentile interval stays
// within kTimerBound times its interval on an idle loop: unpaced, the box sends faster than a loaded
// window takes words, and the words that wait go to the window in events of a bounded size, so a turn of
// the loop costs at most kMaxBatchesInFlight such events (a few milliseconds) plus a repaint, however far
// behind the window is. Events that grew with the backlog once held the loop for seconds.
constexpr double kRateBound = 0.25;
constexpr const char* kPacedFlood = "scenario=flood,rate=4M";
constexpr double kPacedRate = 4e6;
constexpr double kKeepUpBound = 0.9;
constexpr double kTimerBound = 6.0;
constexpr int kRunMs = 3000;

// Words per second that the document takes when handed the box's batches directly in one thread, for
// as long as the run: the least the whole path must do with each word.
double DocumentAppendRate() {
    const std::vector<std::uint8_t> bytes = MakeFloodPattern(1, CWordAssembler::kMaxBatchWords);
    const std::vector<CaptureWord> batch = CWordAssembler::Assemble(bytes);
    CViewSetting settings;
    CVantrelDoc doc(RowLayoutOptions::Of(settings));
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
    if (link.Binding().LoadDriver(window_flood::SimLibrary())) {
        unpaced = window_flood::Flood(app, link, "scenario=flood,rate=max", kRunMs);
        paced = window_flood::Flood(app, link, kPacedFlood, kRunMs);
    }
    std::printf(
        "unpaced flood end to end: %.1f million words/s (10 ms timer p99 %.0f ms), the document alone "
        "%.1f million words/s; document memory %.2f bytes per word\n",
        unpaced.wordsPerSecond / 1e6, unpaced.timerP99, appendRate / 1e6, unpaced.bytesPerWord);
    if (unpaced.endedEarly) {
        std::printf(
            "unpaced: the session ended for the words waiting after %.2f s; the rate counts until then\n",
            unpaced.seconds);
    }
    std::printf("flood paced at %.1f million words/s: %.2f million words/s taken, 10 ms timer p99 %.0f ms "
                "(idle %.0f ms)\n",
                kPacedRate / 1e6, paced.wordsPerSecond / 1e6, paced.timerP99, idleP99);

    BenchVerdict verdict;
    verdict.Ratio("unpaced: end-to-end words/s / the document alone", unpaced.wordsPerSecond, appendRate,
                  kRateBound, BenchVerdict::Bound::AtLeast);
    verdict.Ratio("unpaced: 10 ms timer p99 interval, flooding / idle (ms)", unpaced.timerP99, idleP99,
                  kTimerBound);
    verdict.Ratio("paced: words/s taken / words/s sent", paced.wordsPerSecond, kPacedRate, kKeepUpBound,
                  BenchVerdict::Bound::AtLeast);
    verdict.Ratio("paced: 10 ms timer p99 interval, flooding / idle (ms)", paced.timerP99, idleP99,
                  kTimerBound);
    return verdict.ExitCode();
}
