// Full repaints of a 1920x1080 view (Cols 128, all five line lanes, ASCII): against the same screen of
// text drawn plainly (one text per cell and row header, nothing else), and a huge capture against a
// one-screenful capture (the paint must not grow with the capture).
#include "BenchRatio.h"
#include "CpuSamples.h"
#include "GeneratedWords.h"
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
constexpr double kPlainTextBound = 3.5;
constexpr double kRatioTarget = 1.2;

std::vector<double> g_plainSamples;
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
    return GeneratedWords(count, SampleWord);
}

void Repaint(benchmark::State& state, std::uint64_t words, std::vector<double>& samples) {
    CViewSetting setting;
    Configure(setting);
    CVantrelDoc doc(RowLayoutOptions::Of(setting));
    doc.ReplaceWords(MakeWords(words));
    CDisplayOptions options(setting, doc);
    CVantrelView view(&doc, options);
    view.resize(kClient);
    // Look at the middle of the capture.
    view.verticalScrollBar()->setSliderPosition(static_cast<int>(doc.RowCount() / 2));
    view.MoveCursor({view.TopRow(), 3}, false);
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

// The text of the same screen drawn plainly: the background, then each visible row header and cell text
// in the cells the view lays out.
void BM_PlainTextScreenful(benchmark::State& state) {
    CViewSetting setting;
    Configure(setting);
    CVantrelDoc doc(RowLayoutOptions::Of(setting));
    doc.ReplaceWords(MakeWords(128 * 8));
    CDisplayOptions options(setting, doc);
    CVantrelView view(&doc, options);
    view.resize(kClient);
    QImage image(kClient, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        view.OnDraw(painter, kClient); // lays the cells out for this surface
    }
    const ViewMetrics m = view.Metrics();
    const QFont font = MakeViewFont(ScreenFontPoints(setting.FontSize));
    const int rows = kClient.height() / m.rowHeight + 1;
    const int columns = (kClient.width() - m.rowHeaderWidth) / m.cellWidth + 1;
    for (auto _ : state) {
        const double start = CpuMilliseconds();
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.fillRect(QRect(QPoint(), kClient), Qt::white);
            for (int r = 0; r < rows; ++r) {
                const int y = m.laneHeight + r * m.rowHeight;
                painter.drawText(QRect(0, y, m.rowHeaderWidth, m.laneHeight), Qt::AlignCenter,
                                 QStringLiteral("[%1 TXD]").arg(r));
                for (int c = 0; c < columns; ++c) {
                    const CaptureWord w = SampleWord(static_cast<std::uint64_t>(r) * 128 + c);
                    painter.drawText(QRect(m.rowHeaderWidth + c * m.cellWidth, y, m.cellWidth, m.laneHeight),
                                     Qt::AlignCenter, QStringLiteral(" %1 PP ").arg(QChar(w & 0x7F)));
                }
            }
        }
        const double elapsed = CpuMilliseconds() - start;
        g_plainSamples.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
    }
}

BENCHMARK(BM_PlainTextScreenful)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RepaintScreenful)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RepaintHundredMillionWords)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    RunOffscreenBenchmarks(argc, argv);
    BenchVerdict verdict;
    verdict.Ratio("repaint of a screenful / the same text drawn plainly", Median(g_smallSamples),
                  Median(g_plainSamples), kPlainTextBound);
    verdict.Ratio("repaint of 100M words / of a screenful", Median(g_hugeSamples), Median(g_smallSamples),
                  kRatioTarget);
    return verdict.ExitCode();
}
