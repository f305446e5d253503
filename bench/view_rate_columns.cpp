// The statistics window's plot of bytes per second reduced to its pixel columns: over a capture of a
// million seconds (11.6 days) drawn whole, a paint costs a pass over the seconds, and zoomed in it costs
// only the seconds shown.
#include "BenchRatio.h"
#include "view/charts/RateColumns.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint64_t kSeconds = 1000000;
constexpr int kColumns = 1000;
// Two directions, each one pass with a compare or two per second.
constexpr double kWholeBound = 4.0;
// An hour of the million seconds: a search per column and 3,600 seconds, a tenth of a pass at most.
constexpr double kZoomedBound = 0.1;

const std::vector<CaptureStatistics::Second>& Seconds() {
    static const std::vector<CaptureStatistics::Second> seconds = [] {
        std::vector<CaptureStatistics::Second> s;
        std::uint32_t x = 1;
        for (std::uint64_t i = 0; i < kSeconds; ++i) {
            x = x * 1664525 + 1013904223;
            if ((x >> 29) != 0) {
                s.push_back({i, {x >> 22, (x >> 12) & 0x3FF}, i * 40});
            }
        }
        return s;
    }();
    return seconds;
}

void BM_SecondsPass(benchmark::State& state) {
    const auto& seconds = Seconds();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (const CaptureStatistics::Second& s : seconds) {
            sum += s.bytes[0] + s.bytes[1];
        }
        benchmark::DoNotOptimize(sum);
    }
}

void Columns(benchmark::State& state, TimeWindow window) {
    const auto& seconds = Seconds();
    for (auto _ : state) {
        for (std::size_t d = 0; d < 2; ++d) {
            auto columns = RateColumns(seconds, d, kSeconds, window, kColumns);
            benchmark::DoNotOptimize(columns.data());
        }
    }
}

void BM_RateColumnsWhole(benchmark::State& state) {
    Columns(state, {0, static_cast<double>(kSeconds)});
}
void BM_RateColumnsHour(benchmark::State& state) {
    Columns(state, {500000, 503600});
}

BENCHMARK(BM_SecondsPass)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_RateColumnsWhole)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_RateColumnsHour)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv) {
    TimesReporter times;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    BenchVerdict verdict;
    times.Ratio(verdict, "BM_RateColumnsWhole", "BM_SecondsPass", kWholeBound);
    times.Ratio(verdict, "BM_RateColumnsHour", "BM_SecondsPass", kZoomedBound);
    return verdict.ExitCode();
}
