// The overview's summaries of 100 million words against a plain summing pass over the same words, and
// the strip's paint at the height of a tall window over a capture of a screenful, of about a block of
// words a pixel row (the most the strip counts word by word) and of 100 million words, with search hits
// and frames with an error to mark, against the grid's own repaint of that window (the strip must fit
// in the grid's paint budget whatever the capture's size).
#include "BenchRatio.h"
#include "CpuSamples.h"
#include "GeneratedWords.h"
#include "OffscreenBench.h"
#include "capture/CVantrelDoc.h"
#include "capture/WordStore.h"
#include "decode/overview/CWordSummaries.h"
#include "view/CVantrelView.h"
#include "view/overview/COverviewStrip.h"
#include "view/overview/IStripMarkers.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr std::uint64_t kWords = 100'000'000;
constexpr double kSummaryBound = 2.0;
constexpr double kPaintBound = 1.0;
constexpr QSize kClient(1920, 1080);

// Thread CPU times: on a shared core the wall time of a pass also counts the time other programs took.
std::vector<double> g_sumSamples;
std::vector<double> g_summarySamples;
std::vector<double> g_gridSamples;
std::vector<double> g_smallStripSamples;
std::vector<double> g_mediumStripSamples;
std::vector<double> g_hugeStripSamples;

CaptureWord SampleWord(std::uint64_t i) {
    if (i % 13 == 12) {
        return CW_IDLE | static_cast<CaptureWord>(i % 5000);
    }
    CaptureWord w = CW_DATA | static_cast<CaptureWord>(0x20 + i % 95) | ((i / 7) % 2 != 0 ? CW_TXD : 0);
    // The lines change every 997 words, as handshakes do around messages.
    w |= static_cast<CaptureWord>((((i / 997) * 2654435761u) >> 7) & CW_LINE_MASK);
    if (i % 31 == 0) {
        w |= CW_P;
    }
    if (i % 101 == 0) {
        w |= CW_MARK;
    }
    return w;
}

WordStore MakeWords(std::uint64_t count) {
    return GeneratedWords(count, SampleWord);
}

const WordStore& Big() {
    static const WordStore words = MakeWords(kWords);
    return words;
}

// The baseline: every word read once and summed, chunk by chunk.
void BM_SummingPass(benchmark::State& state) {
    const WordStore& words = Big();
    for (auto _ : state) {
        const double start = CpuMilliseconds();
        std::uint64_t sum = 0;
        for (std::size_t k = 0; k < words.ChunkCount(); ++k) {
            for (const CaptureWord w : words.Chunk(k)) {
                sum += w;
            }
        }
        benchmark::DoNotOptimize(sum);
        const double elapsed = CpuMilliseconds() - start;
        g_sumSamples.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
    }
}

void BM_Summaries(benchmark::State& state) {
    const WordStore& words = Big();
    for (auto _ : state) {
        const double start = CpuMilliseconds();
        CWordSummaries summaries;
        while (!summaries.BuildSome(words, COverviewStrip::kSliceWords)) {
        }
        benchmark::DoNotOptimize(summaries.Built());
        const double elapsed = CpuMilliseconds() - start;
        g_summarySamples.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
        state.counters["bytes_of_capture_%"] =
            100.0 * static_cast<double>(summaries.CapacityBytes()) / static_cast<double>(kWords * 4);
    }
}

// Marks a few words every `every` words over `words`, as a search for a common sequence would.
class SpreadMarkers final : public IStripMarkers {
public:
    SpreadMarkers(std::uint64_t words, std::uint64_t every, std::uint64_t offset) {
        for (std::uint64_t i = offset; i < words; i += every) {
            m_marked.Add({i, i + 3});
        }
    }
    [[nodiscard]] const MarkedSpans& Marked() override { return m_marked; }

private:
    MarkedSpans m_marked;
};

struct Window {
    CViewSetting setting;
    CVantrelDoc doc{RowLayoutOptions::Of(setting)};
    CDisplayOptions options{setting, doc};
    CVantrelView view{&doc, options};
    std::unique_ptr<COverviewStrip> strip;
    std::unique_ptr<SpreadMarkers> hits;
    std::unique_ptr<SpreadMarkers> frameErrors;

    explicit Window(std::uint64_t words) {
        setting.Cols = 128;
        setting.LineStatus = 1;
        setting.Cts = setting.Dtr = 1;
        doc.RebuildRows(RowLayoutOptions::Of(setting));
        doc.ReplaceWords(MakeWords(words));
        view.resize(kClient);
        strip = std::make_unique<COverviewStrip>(view);
        strip->BuildAll();
        hits = std::make_unique<SpreadMarkers>(words, 1499, 7);
        frameErrors = std::make_unique<SpreadMarkers>(words, 7919, 11);
        strip->SetMarkers(StripMarker::SearchHits, hits.get());
        strip->SetMarkers(StripMarker::FrameErrors, frameErrors.get());
    }
};

template <typename Draw>
void Paint(benchmark::State& state, std::vector<double>& samples, QSize size, Draw draw) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const double start = CpuMilliseconds();
        {
            QPainter painter(&image);
            draw(painter);
        }
        const double elapsed = CpuMilliseconds() - start;
        samples.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
    }
}

void BM_GridRepaint(benchmark::State& state) {
    Window w(128 * 8);
    Paint(state, g_gridSamples, kClient, [&](QPainter& p) { w.view.OnDraw(p, kClient); });
}

void StripPaint(benchmark::State& state, std::uint64_t words, std::vector<double>& samples) {
    Window w(words);
    const QSize size(COverviewStrip::kWidth, kClient.height());
    Paint(state, samples, size, [&](QPainter& p) { w.strip->Draw(p, size); });
}

void BM_StripScreenful(benchmark::State& state) {
    StripPaint(state, 128 * 8, g_smallStripSamples);
}
void BM_StripBlockAPixelRow(benchmark::State& state) {
    StripPaint(state, static_cast<std::uint64_t>(kClient.height()) * (CWordSummaries::kBlockWords - 1),
               g_mediumStripSamples);
}
void BM_StripHundredMillionWords(benchmark::State& state) {
    StripPaint(state, kWords, g_hugeStripSamples);
}

BENCHMARK(BM_SummingPass)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Summaries)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GridRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StripScreenful)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StripBlockAPixelRow)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StripHundredMillionWords)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    TimesReporter times;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    BenchVerdict verdict;
    verdict.Ratio("summaries of 100M words / summing pass", Median(g_summarySamples), Median(g_sumSamples),
                  kSummaryBound);
    verdict.Ratio("strip paint over 100M words / grid repaint", Median(g_hugeStripSamples),
                  Median(g_gridSamples), kPaintBound);
    verdict.Ratio("strip paint, a block a pixel row / grid repaint", Median(g_mediumStripSamples),
                  Median(g_gridSamples), kPaintBound);
    verdict.Ratio("strip paint over a screenful / grid repaint", Median(g_smallStripSamples),
                  Median(g_gridSamples), kPaintBound);
    return verdict.ExitCode();
}
