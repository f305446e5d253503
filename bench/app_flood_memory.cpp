// Resident memory of the whole program (vantrel-testhost, monitoring at once) under an unpaced flood of
// the simulated box, against the same program on a box that sends nothing, run here first. The flood's
// peak may exceed the quiet program's by at most a fixed bound, the same whatever the flood's length;
// its second half may not reach higher than its first; and once the words are on the disk (the program
// stops monitoring itself when the disk falls behind) the memory goes back to the quiet program's.
// Usage: bench_app_flood_memory [--seconds N]   (default 10; 60 for the long run)
#include "BenchRatio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The flood's peak beyond the quiet program's, in bytes: the journal and the window may hold 128 MiB
// each of words not yet on the disk, plus the reader's batches in between.
constexpr double kFloodGrowthBound = 768.0 * (1 << 20);
// What may stay beyond the quiet program after the flood: the document's last chunks and the mapped
// pages of the screen.
constexpr double kAfterGrowthBound = 64.0 * (1 << 20);
constexpr int kQuietSeconds = 3;
constexpr int kDrainSeconds = 5;
constexpr int kSampleMs = 50;

long ResidentKiB(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

struct Run {
    std::vector<double> samples; // resident bytes, every kSampleMs
    QString errors;
    bool ok = false;
};

// Runs the program monitoring the box configured by `box` for `seconds`, sampling its resident memory.
Run Monitor(const QString& box, int seconds, const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VANTREL_BOXSIM", box);
    for (const char* name : {"XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = home.path() + u'/' + QString::fromLatin1(name);
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QString::fromLatin1(name), dir);
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VANTREL_BIN_DIR "/vantrel-testhost"),
                  {"--autostart", "--noninteractive", "--driver", "sim"});
    Run run;
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start vantrel-testhost\n");
        return run;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000 && process.state() == QProcess::Running) {
        const long kib = ResidentKiB(process.processId());
        if (kib > 0) {
            run.samples.push_back(1024.0 * static_cast<double>(kib));
        }
        QThread::msleep(kSampleMs);
    }
    run.ok = process.state() == QProcess::Running;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

double Peak(const std::vector<double>& samples, std::size_t from, std::size_t to) {
    to = std::min(to, samples.size());
    return from >= to ? 0.0
                      : *std::max_element(samples.begin() + static_cast<std::ptrdiff_t>(from),
                                          samples.begin() + static_cast<std::ptrdiff_t>(to));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int seconds = 10;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::max(2, std::atoi(argv[i + 1]));
        }
    }
    // Beside the benchmark, not in /tmp, which may be a memory file system: the journal goes there.
    QTemporaryDir home(QCoreApplication::applicationDirPath() + QStringLiteral("/flood-XXXXXX"));
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary directory\n");
        return 1;
    }
    const Run quiet = Monitor(QStringLiteral("scenario=silent"), kQuietSeconds, home);
    const Run flood = Monitor(QStringLiteral("scenario=flood,rate=max"), seconds + kDrainSeconds, home);
    const double quietPeak = Peak(quiet.samples, 0, quiet.samples.size());
    const std::size_t floodSamples = static_cast<std::size_t>(seconds) * 1000 / kSampleMs;
    const double firstHalf = Peak(flood.samples, 0, floodSamples / 2);
    const double secondHalf = Peak(flood.samples, floodSamples / 2, floodSamples);
    const double after = flood.samples.empty() ? 0.0 : flood.samples.back();
    const bool stopped = flood.errors.contains(QStringLiteral("追いつかない"));
    std::printf("quiet program: %.0f MB resident; unpaced flood of %d s: peak %.0f MB in the first half, "
                "%.0f MB in the second, %.0f MB %d s later; %s\n",
                quietPeak / 1e6, seconds, firstHalf / 1e6, secondHalf / 1e6, after / 1e6, kDrainSeconds,
                stopped ? "monitoring stopped for the journal's disk falling behind"
                        : "monitoring went on to the end");
    if (!quiet.ok || !flood.ok) {
        std::fprintf(stderr, "the program ended early:\n%s%s", qPrintable(quiet.errors),
                     qPrintable(flood.errors));
    }

    BenchVerdict verdict;
    const double peak = std::max(firstHalf, secondHalf);
    verdict.Ratio("flood peak beyond the quiet program / 768 MiB",
                  quiet.ok && flood.ok ? peak - quietPeak : 0, kFloodGrowthBound, 1.0);
    verdict.Ratio("flood peak, second half / first half", secondHalf, firstHalf, 1.1);
    if (stopped) {
        // A floor of one MiB, so that a flood that left nothing beyond the quiet program counts as measured.
        verdict.Ratio("after the stop, beyond the quiet program / 64 MiB",
                      std::max(after - quietPeak, 1048576.0), kAfterGrowthBound, 1.0);
    } else {
        std::printf("(the memory after a stop is not judged: the disk kept up and monitoring went on)\n");
    }
    return verdict.ExitCode();
}
