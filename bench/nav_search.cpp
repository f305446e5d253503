#include "BenchRatio.h"
#include "capture/CVantrelDoc.h"
#include "navigation/PatternSearch.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

// A search that finds nothing walks the whole capture; it must cost at most twice one pass that only
// sums the words.
namespace {

constexpr std::uint64_t kWords = 100'000'000;
const std::vector<std::uint8_t> kPattern{0xFF, 0xFE};

struct Capture {
    Capture() {
        std::vector<CaptureWord> batch(1 << 20);
        std::uint32_t state = 2463534242u;
        std::uint8_t previous = 0;
        for (std::uint64_t done = 0; done < kWords; done += batch.size()) {
            for (CaptureWord& w : batch) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                if ((state & 7) == 0) {
                    w = CW_IDLE | (state >> 8 & 0xFFFF);
                    continue;
                }
                // Every byte value occurs, so candidates are verified, but 0xFF is never followed by 0xFE.
                std::uint8_t byte = static_cast<std::uint8_t>(state >> 24);
                if (previous == 0xFF && byte == 0xFE) {
                    byte = 0;
                }
                previous = byte;
                w = CW_DATA | CW_TXD | byte;
            }
            doc.AppendWords(batch);
        }
    }
    CViewSetting setting;
    CVantrelDoc doc{RowLayoutOptions::Of(setting)};
};

const CVantrelDoc& TheCapture() {
    static const auto capture = std::make_unique<Capture>();
    return capture->doc;
}

// The baseline sums in fixed blocks (every chunk here is whole), so that it runs on vector adds like the
// search's block compare: the comparison is with the fastest plain pass, not a scalar one.
std::uint32_t SumChunk(std::span<const CaptureWord> words) {
    constexpr std::size_t kBlock = 32;
    std::uint32_t sum = 0;
    std::size_t i = 0;
    for (; i + kBlock <= words.size(); i += kBlock) {
        std::uint32_t block = 0;
        for (std::size_t j = 0; j < kBlock; ++j) {
            block += words[i + j];
        }
        sum += block;
    }
    for (; i < words.size(); ++i) {
        sum += words[i];
    }
    return sum;
}

void BM_SumWords(benchmark::State& state) {
    const WordStore& words = TheCapture().Words();
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (std::size_t k = 0; k < words.ChunkCount(); ++k) {
            sum += SumChunk(words.Chunk(k));
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_SearchForwardNoHit(benchmark::State& state) {
    const CVantrelDoc& doc = TheCapture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindPattern(doc, kPattern, std::nullopt, false));
    }
}

void BM_SearchBackwardNoHit(benchmark::State& state) {
    const CVantrelDoc& doc = TheCapture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindPattern(doc, kPattern, doc.RawCount() - 1, true));
    }
}

BENCHMARK(BM_SumWords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchForwardNoHit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchBackwardNoHit)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TheCapture();
    TimesReporter times;
    benchmark::RunSpecifiedBenchmarks(&times);
    BenchVerdict verdict;
    times.Ratio(verdict, "BM_SearchForwardNoHit", "BM_SumWords", 2.0);
    times.Ratio(verdict, "BM_SearchBackwardNoHit", "BM_SumWords", 2.0);
    benchmark::Shutdown();
    return verdict.ExitCode();
}
