// Opening the print preview (window, page count, first paint) of a capture of 100,000 A4 pages against
// that of a capture of a few pages. Only the pages in view are rendered, so neither the time nor the
// memory the preview takes may grow with the page count.
#include "BenchRatio.h"
#include "CpuSamples.h"
#include "GeneratedWords.h"
#include "OffscreenBench.h"
#include "ProcessMemory.h"
#include "capture/CVantrelDoc.h"
#include "capture/WordStore.h"
#include "view/CPreviewPages.h"
#include "view/CPrintPreviewDialog.h"
#include "view/CViewPrinter.h"

#include <QApplication>
#include <QPrinter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kBigPages = 100'000;
constexpr double kTimeRatioTarget = 2.0;
// Qt's own caches (fonts, style, backing store) move the resident size by a megabyte or so either way,
// which is added to both sides so that a near-zero baseline does not decide the ratio.
constexpr double kMemoryFloorKiB = 4096;
constexpr double kMemoryRatioTarget = 1.5;

std::vector<double> g_smallSamples;
std::vector<double> g_bigSamples;
double g_smallGrowthKiB = 0;
double g_bigGrowthKiB = 0;
double g_bigFirstOpenMs = 0;

void UsePaper(QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

// Every lane shown, so that a page holds few rows and 100,000 pages stay a capture of moderate size.
CViewSetting Setting() {
    CViewSetting setting;
    setting.Cols = 16;
    setting.LineStatus = 1;
    setting.Cts = setting.Dtr = setting.Rtx = setting.Dsr = setting.Cdc = 1;
    return setting;
}

WordStore MakeWords(std::int64_t count) {
    return GeneratedWords(static_cast<std::uint64_t>(count), [](std::uint64_t i) {
        return CW_DATA | static_cast<CaptureWord>(0x20 + i % 95) | (i % 2 != 0 ? CW_TXD : 0);
    });
}

// Opens and paints the preview once; its CPU time in milliseconds and its peak memory growth in KiB.
std::pair<double, double> OpenPreview(CViewPrinter& printer, QPrinter& paper) {
    ResetPeak();
    const long before = StatusKiB("VmRSS:");
    const double start = CpuMilliseconds();
    {
        CPrintPreviewDialog dialog(printer, paper);
        dialog.show();
        QApplication::processEvents();
        dialog.Pages().viewport()->repaint();
        if (dialog.Pages().PagesRendered() == 0) {
            return {0.0, 0.0};
        }
    }
    const double elapsed = CpuMilliseconds() - start;
    return {elapsed, static_cast<double>(StatusKiB("VmHWM:") - before)};
}

void Preview(benchmark::State& state, bool big, std::vector<double>& samples, double& growthKiB) {
    const CViewSetting setting = Setting();
    CViewSetting docSetting = setting;
    CVantrelDoc doc(RowLayoutOptions::Of(docSetting));
    QPrinter paper(QPrinter::HighResolution);
    UsePaper(paper);
    CViewPrinter printer(doc, setting);
    const int rowsPerPage = printer.Layout(&paper, CViewPrinter::PageSizeOf(paper)).rowsPerPage;
    const std::int64_t rows = big ? kBigPages * rowsPerPage : 3 * rowsPerPage;
    doc.ReplaceWords(MakeWords(rows * setting.Cols));
    if (printer.Layout(&paper, CViewPrinter::PageSizeOf(paper)).pageCount != (big ? kBigPages : 3)) {
        state.SkipWithError("unexpected page count");
        return;
    }
    OpenPreview(printer, paper); // Qt's first-use costs (fonts, style) fall on neither side
    bool first = true;
    for (auto _ : state) {
        const auto [ms, kib] = OpenPreview(printer, paper);
        if (ms <= 0) {
            state.SkipWithError("the preview rendered nothing");
            return;
        }
        if (first) {
            growthKiB = kib;
            if (big) {
                g_bigFirstOpenMs = ms;
            }
            first = false;
        }
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_PreviewOfThreePages(benchmark::State& state) {
    Preview(state, false, g_smallSamples, g_smallGrowthKiB);
}
void BM_PreviewOfHundredThousandPages(benchmark::State& state) {
    Preview(state, true, g_bigSamples, g_bigGrowthKiB);
}

BENCHMARK(BM_PreviewOfThreePages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PreviewOfHundredThousandPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    RunOffscreenBenchmarks(argc, argv);
    std::printf("\npreview of %lld pages: first open %.1f ms CPU, memory +%.1f MB (three pages: +%.1f MB)\n",
                static_cast<long long>(kBigPages), g_bigFirstOpenMs, g_bigGrowthKiB / 1024,
                g_smallGrowthKiB / 1024);
    BenchVerdict verdict;
    verdict.Ratio("preview open, 100,000 pages / 3 pages (CPU time)", Median(g_bigSamples),
                  Median(g_smallSamples), kTimeRatioTarget);
    verdict.Ratio("preview memory, 100,000 pages / 3 pages (+4 MB each)", g_bigGrowthKiB + kMemoryFloorKiB,
                  g_smallGrowthKiB + kMemoryFloorKiB, kMemoryRatioTarget);
    return verdict.ExitCode();
}
