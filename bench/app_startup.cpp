#include "BenchRatio.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <tuple>
#include <utility>
#include <vector>

// Start-up to the first painted main window, against a bare Qt window started the same way.
namespace {

constexpr int kStarts = 21;
// Instructions of a start, at most this many times those of a bare Qt window started the same way.
constexpr double kInstructionBound = 1.5;

double g_programInstructions = 0;
double g_baselineInstructions = 0;

// A program to start and its arguments.
struct Launch {
    QString program;
    QStringList arguments;
};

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

StartCost StartOnce(const Launch& launch, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    const double cpuBefore = ChildrenCpuMs();
    const auto start = std::chrono::steady_clock::now();
    process.start(launch.program, launch.arguments);
    process.waitForFinished(30000);
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::milli>(end - start).count(), ChildrenCpuMs() - cpuBefore};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Starts the two programs in turn, so that both meet the same conditions of the machine.
std::pair<StartCost, StartCost> MedianCosts(const Launch& program, const Launch& baseline,
                                            const QProcessEnvironment& env) {
    std::vector<double> wall[2];
    std::vector<double> cpu[2];
    for (int i = 0; i < kStarts; ++i) {
        int k = 0;
        for (const Launch* which : {&program, &baseline}) {
            const StartCost cost = StartOnce(*which, env);
            wall[k].push_back(cost.wallMs);
            cpu[k].push_back(cost.cpuMs);
            ++k;
        }
    }
    return {{Median(wall[0]), Median(cpu[0])}, {Median(wall[1]), Median(cpu[1])}};
}

// Instructions of one start counted by valgrind: repeatable whatever else the machine does, where the
// times of two short starts vary by half from one run to the next on a shared virtual machine.
double Instructions(const Launch& launch, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("valgrind"),
                  QStringList{QStringLiteral("--tool=callgrind"),
                              QStringLiteral("--callgrind-out-file=/dev/null"), launch.program} +
                      launch.arguments);
    process.waitForFinished(120000);
    const QString output = QString::fromLocal8Bit(process.readAllStandardError());
    const QRegularExpression collected(QStringLiteral("Collected : (\\d+)"));
    const QRegularExpressionMatch match = collected.match(output);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

void BM_StartupToFirstPaint(benchmark::State& state) {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
        env.insert(QString::fromLatin1(name), dir.path());
    }
    // The program's libraries and start-up, ending after the first paint as the baseline does.
    const Launch vantrel{QStringLiteral(VANTREL_BIN_DIR "/vantrel-testhost"),
                         {QStringLiteral("--exit-after-first-paint")}};
    const Launch bare{QStringLiteral(VANTREL_BENCH_DIR "/baseline_bare_window"), {}};
    // The first start registers with the desktop and warms the caches; it is not counted.
    StartOnce(vantrel, env);
    StartOnce(bare, env);
    StartCost program;
    StartCost baseline;
    for (auto _ : state) {
        std::tie(program, baseline) = MedianCosts(vantrel, bare, env);
    }
    g_programInstructions = Instructions(vantrel, env);
    g_baselineInstructions = Instructions(bare, env);
    state.counters["vantrel_wall_ms"] = program.wallMs;
    state.counters["bare_wall_ms"] = baseline.wallMs;
    state.counters["vantrel_cpu_ms"] = program.cpuMs;
    state.counters["bare_cpu_ms"] = baseline.cpuMs;
    // The times vary by half from run to run on a shared machine; they are shown, the instructions judged.
    std::printf("start-up to first paint, median of %d starts each, taken in turn:\n"
                "  wall: vantrel %.1f ms, bare window %.1f ms, ratio %.2f\n"
                "  cpu:  vantrel %.1f ms, bare window %.1f ms, ratio %.2f\n",
                kStarts, program.wallMs, baseline.wallMs, program.wallMs / baseline.wallMs, program.cpuMs,
                baseline.cpuMs, program.cpuMs / baseline.cpuMs);
}
BENCHMARK(BM_StartupToFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BenchVerdict verdict;
    // Missing when valgrind is not installed (scripts/install-deps installs it).
    verdict.Ratio("start-up instructions / bare window", g_programInstructions, g_baselineInstructions,
                  kInstructionBound);
    return verdict.ExitCode();
}
