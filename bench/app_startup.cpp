#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

// Start-up to the first painted main window, against a bare Qt window started the same way.
namespace {

constexpr int kStarts = 15;

double StartOnceMs(const QString& program, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    const auto start = std::chrono::steady_clock::now();
    process.start(program, {});
    process.waitForFinished(30000);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double MedianMs(const QString& program, const QProcessEnvironment& env) {
    std::vector<double> times;
    for (int i = 0; i < kStarts; ++i) {
        times.push_back(StartOnceMs(program, env));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BM_StartupToFirstPaint(benchmark::State& state) {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VANTREL_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME"}) {
        env.insert(QString::fromLatin1(name), dir.path());
    }
    const QString vantrel = QStringLiteral(VANTREL_BIN_DIR "/vantrel");
    const QString bare = QStringLiteral(VANTREL_BENCH_DIR "/baseline_bare_window");
    // The first start registers with the desktop and warms the caches; it is not counted.
    StartOnceMs(vantrel, env);
    StartOnceMs(bare, env);
    double program = 0;
    double baseline = 0;
    for (auto _ : state) {
        program = MedianMs(vantrel, env);
        baseline = MedianMs(bare, env);
    }
    state.counters["vantrel_ms"] = program;
    state.counters["bare_ms"] = baseline;
    state.counters["ratio"] = program / baseline;
    std::printf("start-up to first paint, median of %d: vantrel %.1f ms, bare window %.1f ms, ratio %.2f "
                "(target <= 1.5)\n",
                kStarts, program, baseline, program / baseline);
}
BENCHMARK(BM_StartupToFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
