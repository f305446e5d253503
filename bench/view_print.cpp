// One full printed page of an A4 sheet at 300 dpi (Cols 16, all five line lanes, ASCII): the last full
// page of a 20-million-word capture against the first page of a short capture. A page visits only its
// own rows, so the ratio must stay near 1 however long the capture is.
#include "BenchRatio.h"
#include "CpuSamples.h"
#include "GeneratedWords.h"
#include "OffscreenBench.h"
#include "capture/CVantrelDoc.h"
#include "capture/WordStore.h"
#include "view/CViewPrinter.h"
#include "view/ViewFont.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr QSize kPage(2480, 3508); // A4 at 300 dpi
constexpr double kRatioTarget = 1.2;

std::vector<double> g_smallSamples;
std::vector<double> g_hugeSamples;

CaptureWord SampleWord(std::uint64_t i) {
    if (i % 13 == 12) {
        return CW_IDLE | static_cast<CaptureWord>(i % 5000);
    }
    CaptureWord w = CW_DATA | static_cast<CaptureWord>(0x20 + i % 95) | ((i / 7) % 2 != 0 ? CW_TXD : 0);
    w |= static_cast<CaptureWord>(((i * 2654435761u) >> 7) & CW_LINE_MASK);
    return (i % 101 == 0) ? (w | CW_MARK) : w;
}

WordStore MakeWords(std::uint64_t count) {
    return GeneratedWords(count, SampleWord);
}

void PrintPage(benchmark::State& state, std::uint64_t words, bool deep, std::vector<double>& samples) {
    CViewSetting setting;
    setting.Cols = 16;
    setting.LineStatus = 1;
    setting.Cts = setting.Dtr = setting.Rtx = setting.Dsr = setting.Cdc = 1;
    CVantrelDoc doc(RowLayoutOptions::Of(setting));
    doc.ReplaceWords(MakeWords(words));
    CViewPrinter printer(doc, setting);
    QImage image(kPage, QImage::Format_ARGB32_Premultiplied);
    const PrintPageLayout layout = printer.Layout(&image, kPage);
    if (layout.pageCount < 2) {
        state.SkipWithError("the capture must fill more than one page");
        return;
    }
    const std::int64_t page = deep ? layout.pageCount - 1 : 1;
    for (auto _ : state) {
        image.fill(Qt::white);
        const double start = CpuMilliseconds();
        {
            QPainter painter(&image);
            printer.OnPrint(painter, page, kPage);
        }
        const double elapsed = CpuMilliseconds() - start;
        samples.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
    }
}

void BM_PrintFirstPageOfShortCapture(benchmark::State& state) {
    PrintPage(state, 16 * 200, false, g_smallSamples);
}
void BM_PrintLastPageOfTwentyMillionWords(benchmark::State& state) {
    PrintPage(state, 20'000'000, true, g_hugeSamples);
}

BENCHMARK(BM_PrintFirstPageOfShortCapture)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PrintLastPageOfTwentyMillionWords)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    RunOffscreenBenchmarks(argc, argv);
    BenchVerdict verdict;
    verdict.Ratio("last full page of 20M words / first page of a short one", Median(g_hugeSamples),
                  Median(g_smallSamples), kRatioTarget);
    return verdict.ExitCode();
}
