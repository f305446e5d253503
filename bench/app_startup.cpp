#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

// Start-up to the first painted main window, against a bare Qt window started the same way.
namespace {

constexpr int kStarts = 15;

struct StartCost {
    double wallMs = 0;
    double cpuMs = 0; // user + system time of the child: what the start-up costs, whatever else runs
};

double ChildrenCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

StartCost StartOnce(const QString& program, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    const double cpuBefore = ChildrenCpuMs();
    const auto start = std::chrono::steady_clock::now();
    process.start(program, {});
    process.waitForFinished(30000);
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::milli>(end - start).count(), ChildrenCpuMs() - cpuBefore};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

StartCost MedianCost(const QString& program, const QProcessEnvironment& env) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < kStarts; ++i) {
        const StartCost cost = StartOnce(program, env);
        wall.push_back(cost.wallMs);
        cpu.push_back(cost.cpuMs);
    }
    return {Median(wall), Median(cpu)};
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
    StartOnce(vantrel, env);
    StartOnce(bare, env);
    StartCost program;
    StartCost baseline;
    for (auto _ : state) {
        program = MedianCost(vantrel, env);
        baseline = MedianCost(bare, env);
    }
    state.counters["vantrel_wall_ms"] = program.wallMs;
    state.counters["bare_wall_ms"] = baseline.wallMs;
    state.counters["vantrel_cpu_ms"] = program.cpuMs;
    state.counters["bare_cpu_ms"] = baseline.cpuMs;
    std::printf("start-up to first paint, median of %d starts:\n"
                "  wall: vantrel %.1f ms, bare window %.1f ms, ratio %.2f\n"
                "  cpu:  vantrel %.1f ms, bare window %.1f ms, ratio %.2f (target <= 1.5) %s\n",
                kStarts, program.wallMs, baseline.wallMs, program.wallMs / baseline.wallMs, program.cpuMs,
                baseline.cpuMs, program.cpuMs / baseline.cpuMs,
                program.cpuMs / baseline.cpuMs <= 1.5 ? "OK" : "OVER");
}
BENCHMARK(BM_StartupToFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
