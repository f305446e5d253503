// The frames pane: a repaint of a screenful of its list over ten million frames against one over a
// hundred (the paint must not grow with the capture), and a filter over ten million frames against a
// plain pass summing their words.
#include "BenchRatio.h"
#include "CpuSamples.h"
#include "OffscreenBench.h"
#include "capture/CVantrelDoc.h"
#include "decode/CFrameFilterRun.h"
#include "decode/Checksums.h"
#include "view/CFramesPane.h"
#include "view/CVantrelView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr double kPaintBound = 1.2;
constexpr double kFilterBound = 3.0;
// A multiple of the 32 frames MakeWords appends at a time, so the count is met exactly: 312,500
// rounds of 272 words, 85 million words.
constexpr std::uint64_t kManyFrames = 10'000'000;

// CPU milliseconds, one entry per timed iteration. They are globals because main takes the medians
// after the benchmark functions have returned; the library may call a function several times to
// find its iteration count, and those runs add their samples too.
std::vector<double> g_paintFew;
std::vector<double> g_paintMany;
std::vector<double> g_sum;
std::vector<double> g_filter;
std::vector<double> g_filterUnit;

// Takes the bytes by value, since the CRC is appended to them. The CRC is computed before either
// push, so it covers the payload alone, and goes out low byte first, as Modbus RTU wants.
void AppendRtu(std::vector<CaptureWord>& out, bool txd, std::vector<std::uint8_t> bytes) {
    const std::uint16_t crc = Crc16Modbus(bytes);
    bytes.push_back(static_cast<std::uint8_t>(crc));
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    for (const std::uint8_t b : bytes) {
        out.push_back(CW_DATA | (txd ? CW_TXD : 0) | b);
    }
}

// Modbus RTU requests on TXD, each answered on RXD (registers or an exception, one in sixteen with a bad
// CRC), `frames` frames in all.
WordStore MakeWords(std::uint64_t frames) {
    // One round of the traffic: 16 requests of 8 words, 12 register replies of 9, 4 exceptions of
    // 5 (units 4, 8, 12 and 16) and 16 idle words.
    std::vector<CaptureWord> pattern;
    for (std::uint8_t unit = 1; unit <= 16; ++unit) {
        AppendRtu(pattern, true, {unit, 0x03, 0x00, unit, 0x00, 0x02});
        if (unit % 4 == 0) {
            AppendRtu(pattern, false, {unit, 0x83, 0x02});
        } else if (unit == 7) {
            AppendRtu(pattern, false, {unit, 0x03, 0x04, 0x12, unit, 0x00, 0x07});
            pattern.back() ^= 0x40; // noise: the CRC fails
        } else {
            AppendRtu(pattern, false, {unit, 0x03, 0x04, 0x12, unit, 0x00, 0x07});
        }
        // The idle word follows the reply only; between a request and its reply nothing but the
        // direction changes.
        pattern.push_back(CW_IDLE | 5);
    }
    WordStore store;
    // Whole rounds only, so the count is rounded up to a multiple of 32: asking for 100 frames
    // gives 4 rounds, 128 frames.
    for (std::uint64_t done = 0; done < frames; done += 32) {
        store.append(pattern.data(), pattern.size());
    }
    return store;
}

struct Pane {
    explicit Pane(std::uint64_t frames) {
        doc.ReplaceWords(MakeWords(frames));
        FramingOptions framing;
        framing.protocol = FrameProtocol::ModbusRtu;
        pane.SetFraming(framing);
        // Comes before rowCount() is read below, as the middle row is worked out from it.
        pane.Model().Finish();
        pane.resize(1280, 600);
        pane.show();
        // Lets the show and layout events run before the scroll; the second call handles what the
        // scroll has queued, so that neither falls into a timed repaint.
        QApplication::processEvents();
        pane.List()->scrollTo(pane.Model().index(pane.Model().rowCount() / 2, 0));
        QApplication::processEvents();
    }
    // The order of these members matters: each one is built from those above it, and they are
    // destroyed in reverse.
    CViewSetting setting;
    CVantrelDoc doc{RowLayoutOptions::Of(setting)};
    CDisplayOptions options{setting, doc};
    CVantrelView view{&doc, options};
    CFramesPane pane{&view};
};

// The pane is built and scrolled before the loop, so only the render into the image is timed. Both
// frame counts use the same pane size.
void Paint(benchmark::State& state, std::uint64_t frames, std::vector<double>& samples) {
    Pane p(frames);
    QWidget* viewport = p.pane.List()->viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const double start = CpuMilliseconds();
        viewport->render(&image);
        const double elapsed = CpuMilliseconds() - start;
        samples.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
    }
}

void BM_PaintHundredFrames(benchmark::State& state) {
    Paint(state, 100, g_paintFew);
}
void BM_PaintTenMillionFrames(benchmark::State& state) {
    Paint(state, kManyFrames, g_paintMany);
}

struct Decoded {
    // The words must be declared before the decoder, because the constructor body decodes them in
    // full once both exist.
    Decoded() : words(MakeWords(kManyFrames)), decoder(Framing()) { decoder.DecodeTo(words, words.size()); }
    static FramingOptions Framing() {
        FramingOptions framing;
        framing.protocol = FrameProtocol::ModbusRtu;
        return framing;
    }
    WordStore words;
    CFrameDecoder decoder;
};

Decoded& TenMillion() {
    // Built on the first call and then shared by the summing and filter benchmarks, which call
    // this ahead of their timed loops.
    static Decoded decoded;
    return decoded;
}

void BM_SumWords(benchmark::State& state) {
    const WordStore& words = TenMillion().words;
    for (auto _ : state) {
        const double start = CpuMilliseconds();
        std::uint64_t sum = 0;
        for (std::uint64_t i = 0; i < words.size(); ++i) {
            // Reads through the store's index operator word by word, not chunk by chunk; a faster
            // loop here would tighten what kFilterBound allows.
            sum += words[i];
        }
        benchmark::DoNotOptimize(sum);
        const double elapsed = CpuMilliseconds() - start;
        g_sum.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
    }
}

void Filter(benchmark::State& state, const char* text, std::vector<double>& samples) {
    Decoded& d = TenMillion();
    FrameFilter filter;
    (void)ParseFrameFilter(text, filter);
    std::vector<std::uint64_t> out;
    for (auto _ : state) {
        // Emptied outside the timed part; the vector keeps its capacity, so later iterations need
        // not grow it again.
        out.clear();
        const double start = CpuMilliseconds();
        CFrameFilterRun run(d.decoder, d.words, filter);
        // The deadline is an hour away so that it does not cut the pass short; setting up the run
        // is timed as well.
        run.RunUntil(std::chrono::steady_clock::now() + std::chrono::hours(1), out);
        const double elapsed = CpuMilliseconds() - start;
        samples.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
    }
    // Holds the result of the last iteration only, since each one starts by clearing the vector.
    state.counters["passed"] = static_cast<double>(out.size());
}

void BM_FilterErrors(benchmark::State& state) {
    Filter(state, "rx err", g_filter);
}
void BM_FilterUnit(benchmark::State& state) {
    // Unit 7 sends or receives 2 of every 32 frames, 625,000 in all, one half of them with a
    // broken CRC.
    Filter(state, "unit=7", g_filterUnit);
}

// Manual time makes the library report the CPU time passed to SetIterationTime, which takes
// seconds, hence the division by 1000.
BENCHMARK(BM_PaintHundredFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PaintTenMillionFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SumWords)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FilterErrors)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FilterUnit)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    RunOffscreenBenchmarks(argc, argv);
    BenchVerdict verdict;
    verdict.Ratio("frames pane repaint, 10M frames / 100 frames", Median(g_paintMany), Median(g_paintFew),
                  kPaintBound);
    // Both filters are measured against the same median of the summing pass.
    verdict.Ratio("filter \"rx err\" over 10M frames / summing their words", Median(g_filter), Median(g_sum),
                  kFilterBound);
    verdict.Ratio("filter \"unit=7\" over 10M frames / summing their words", Median(g_filterUnit),
                  Median(g_sum), kFilterBound);
    return verdict.ExitCode();
}
