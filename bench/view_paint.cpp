// Full repaints of a 1920x1080 view (Cols 128, all five line lanes, ASCII): the median against 4 ms, and
// a huge capture against a one-screenful capture (the paint must not grow with the capture).
#include "CpuSamples.h"
#include "OffscreenBench.h"
#include "capture/CVantrelDoc.h"
#include "capture/WordStore.h"
#include "view/CVantrelView.h"
#include "view/ViewFont.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr QSize kClient(1920, 1080);
constexpr double kBudgetMs = 4.0;
constexpr double kRatioTarget = 1.2;

std::vector<double> g_smallSamples;
std::vector<double> g_hugeSamples;

// A mix of both directions, flags, line levels, idle times and marks.
CaptureWord SampleWord(std::uint64_t i) {
    if (i % 13 == 12) {
        return CW_IDLE | static_cast<CaptureWord>(i % 5000);
    }
    CaptureWord w = CW_DATA | static_cast<CaptureWord>(0x20 + i % 95) | ((i / 7) % 2 != 0 ? CW_TXD : 0);
    w |= static_cast<CaptureWord>(((i * 2654435761u) >> 7) & CW_LINE_MASK);
    if (i % 31 == 0) {
        w |= CW_P;
    }
    if (i % 101 == 0) {
        w |= CW_MARK;
    }
    return w;
}

void Configure(CViewSetting& s) {
    s.Cols = 128;
    s.ViewText = 3;
    s.LineStatus = 1;
    s.Cts = s.Dtr = s.Rtx = s.Dsr = s.Cdc = 1;
}

WordStore MakeWords(std::uint64_t count) {
    WordStore store;
    std::vector<CaptureWord> block(1 << 16);
    for (std::uint64_t done = 0; done < count;) {
        const std::uint64_t n = std::min<std::uint64_t>(block.size(), count - done);
        for (std::uint64_t k = 0; k < n; ++k) {
            block[k] = SampleWord(done + k);
        }
        store.append(block.data(), n);
        done += n;
    }
    return store;
}

void Repaint(benchmark::State& state, std::uint64_t words, std::vector<double>& samples) {
    CViewSetting setting;
    Configure(setting);
    CVantrelDoc doc(setting);
    doc.ReplaceWords(MakeWords(words));
    CVantrelView view(&doc, setting);
    view.resize(kClient);
    // Look at the middle of the capture.
    view.verticalScrollBar()->setSliderPosition(static_cast<int>(doc.RowCount() / 2));
    view.SetCursor(view.TopRow(), 3);
    QImage image(kClient, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const double start = CpuMilliseconds();
        {
            QPainter painter(&image);
            view.OnDraw(painter, kClient);
        }
        const double elapsed = CpuMilliseconds() - start;
        samples.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
    }
}

void BM_RepaintScreenful(benchmark::State& state) {
    Repaint(state, 128 * 8, g_smallSamples);
}
void BM_RepaintHundredMillionWords(benchmark::State& state) {
    Repaint(state, 100'000'000, g_hugeSamples);
}

BENCHMARK(BM_RepaintScreenful)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RepaintHundredMillionWords)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    RunOffscreenBenchmarks(argc, argv);
    const double small = Median(g_smallSamples);
    const double huge = Median(g_hugeSamples);
    if (small > 0.0) {
        std::printf("repaint 1920x1080, Cols 128, 7 lanes, ASCII: median %.3f ms CPU (budget %.1f ms) %s\n",
                    small, kBudgetMs, small <= kBudgetMs ? "OK" : "OVER");
    }
    PrintRatio("100M-word capture vs one screenful", huge, small, kRatioTarget);
    return 0;
}
