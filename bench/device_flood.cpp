// The capture path at full speed (the simulated box flooding through the driver binding and the reader
// thread) against the least work that moving the same words takes in one thread (copying the box's bytes
// and assembling them), and the cost of monitoring a quiet line against a bare thread that only sleeps
// the reader's pauses.
#include "BenchRatio.h"
#include "boxsim/FloodPattern.h"
#include "device/CCaptureLink.h"
#include "device/CCaptureReader.h"
#include "device/CWordAssembler.h"
#include "device/DriverPath.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <time.h>
#include <vector>

namespace {

// Time per word through the whole path, at most this many times the plain copy and assembly.
constexpr double kFloodBound = 4.0;
// CPU of a quiet monitored line, at most this many times a thread that only sleeps the reader's pauses.
constexpr double kQuietBound = 5.0;

double g_floodWordsPerSecond = 0;
double g_plainWordsPerSecond = 0;
double g_quietShare = 0;
double g_sleeperShare = 0;

class CountingSink final : public CaptureSink {
public:
    void PostWords(std::vector<CaptureWord>&& words) override {
        m_words.fetch_add(words.size(), std::memory_order_relaxed);
    }
    void PostPaint() override {}
    void PostEnded(CaptureEnd /*reason*/) override { m_ended.store(true); }

    [[nodiscard]] std::uint64_t Words() const { return m_words.load(std::memory_order_relaxed); }
    [[nodiscard]] bool Ended() const { return m_ended.load(); }

private:
    std::atomic<std::uint64_t> m_words{0};
    std::atomic<bool> m_ended{false};
};

// The benchmarks live in bench/ beside bin/, where the simulated box is built.
std::string SimLibrary() {
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    return ResolveDriverPath("sim", (exe.parent_path().parent_path() / "bin").string(), VANTREL_LIBDIR);
}

void StartSim(CCaptureLink& link, CaptureSink& sink, const char* options) {
    setenv("VANTREL_BOXSIM", options, 1);
    if (!link.Binding().LoadDriver(SimLibrary()) || !link.Start(CMonitorSetting{}, sink)) {
        throw std::runtime_error("cannot start the simulated box: " + link.Binding().LastError());
    }
}

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_FloodWordsPerSecond(benchmark::State& state) {
    CCaptureLink link;
    CountingSink sink;
    StartSim(link, sink, "scenario=flood,rate=max");
    std::uint64_t total = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::uint64_t w0 = sink.Words();
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const std::uint64_t w1 = sink.Words();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - t0;
        state.SetIterationTime(elapsed.count());
        total += w1 - w0;
        seconds += elapsed.count();
    }
    link.Stop();
    link.Join();
    g_floodWordsPerSecond = static_cast<double>(total) / seconds;
    state.SetItemsProcessed(static_cast<std::int64_t>(total));
    state.counters["words_per_s"] = g_floodWordsPerSecond;
}
BENCHMARK(BM_FloodWordsPerSecond)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// The box's bytes copied into a reader's buffer and assembled into words, batch after batch, in one
// thread: what moving the words costs at the least.
void BM_PlainCopyAndAssemble(benchmark::State& state) {
    const std::vector<std::uint8_t> pattern = MakeFloodPattern(1, CWordAssembler::kMaxBatchWords);
    std::vector<std::uint8_t> buffer(pattern.size());
    std::uint64_t total = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 64; ++i) {
            std::memcpy(buffer.data(), pattern.data(), pattern.size());
            const std::vector<CaptureWord> words = CWordAssembler::Assemble(buffer);
            benchmark::DoNotOptimize(words.data());
            total += words.size();
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - t0;
        state.SetIterationTime(elapsed.count());
        seconds += elapsed.count();
    }
    g_plainWordsPerSecond = static_cast<double>(total) / seconds;
}
BENCHMARK(BM_PlainCopyAndAssemble)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_QuietLineCpuShare(benchmark::State& state) {
    CCaptureLink link;
    CountingSink sink;
    StartSim(link, sink, "scenario=silent");
    double share = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = ProcessCpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double cpu1 = ProcessCpuSeconds();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - t0;
        state.SetIterationTime(elapsed.count());
        share = (cpu1 - cpu0) / elapsed.count();
    }
    link.Stop();
    link.Join();
    g_quietShare = share;
    state.counters["cpu_share_pct"] = share * 100;
}
BENCHMARK(BM_QuietLineCpuShare)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A thread that only sleeps the pauses of a reader on a quiet line, for as long as that benchmark.
void BM_SleeperCpuShare(benchmark::State& state) {
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = ProcessCpuSeconds();
        std::thread sleeper([&] {
            while (!stop.load()) {
                std::this_thread::sleep_for(CCaptureReader::kLongIdleSleep);
            }
        });
        std::this_thread::sleep_for(std::chrono::seconds(2));
        stop.store(true);
        sleeper.join();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - t0;
        state.SetIterationTime(elapsed.count());
        g_sleeperShare = (ProcessCpuSeconds() - cpu0) / elapsed.count();
    }
    state.counters["cpu_share_pct"] = g_sleeperShare * 100;
}
BENCHMARK(BM_SleeperCpuShare)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BenchVerdict verdict;
    // Times per word: the inverse rates.
    verdict.Ratio("flood time per word / plain copy and assembly",
                  g_floodWordsPerSecond > 0 ? 1.0 / g_floodWordsPerSecond : 0.0,
                  g_plainWordsPerSecond > 0 ? 1.0 / g_plainWordsPerSecond : 0.0, kFloodBound);
    verdict.Ratio("quiet line CPU share / sleeping thread", g_quietShare, g_sleeperShare, kQuietBound);
    return verdict.ExitCode();
}
