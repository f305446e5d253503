// Export of a 100-million-word capture in each format against writing the same number of bytes in the
// same way to the same place (a temporary beside the target, flushed, renamed), and the export's peak
// memory beyond the capture itself, which must not grow with the capture.
#include "BenchRatio.h"
#include "ProcessMemory.h"
#include "capture/CaptureExport.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

// VANTREL_BENCH_WORDS overrides the size for a quick look.
std::size_t WordCount() {
    const char* words = std::getenv("VANTREL_BENCH_WORDS");
    return words != nullptr ? std::strtoull(words, nullptr, 10) : 100'000'000;
}

// A line that talks both ways in short bursts, with idle times between them and the lines changing now
// and then, so that every export meets every kind of word.
CaptureWord SampleWord(std::size_t i) {
    if (i % 12 == 11) {
        return CW_IDLE | static_cast<CaptureWord>(i % 5000);
    }
    const CaptureWord direction = (i / 24) % 2 == 0 ? CW_TXD : 0;
    const CaptureWord lines = (i / 1000) % 2 == 0 ? CW_CTS | CW_DTR : CW_RTX | CW_DSR;
    return CW_DATA | direction | lines | static_cast<CaptureWord>((i * 7) & 0xFF);
}

const WordStore& Words() {
    static const WordStore words = [] {
        WordStore w;
        const std::size_t count = WordCount();
        for (std::size_t i = 0; i < count; ++i) {
            w.push_back(SampleWord(i));
        }
        return w;
    }();
    return words;
}

// The ASCII display code, near enough: names for control characters, the character itself otherwise.
const CellTexts& Texts() {
    static const CellTexts texts = [] {
        CellTexts t;
        for (unsigned b = 0; b < 0x21; ++b) {
            t[b] = "C" + std::to_string(b % 10);
        }
        for (unsigned b = 0x21; b < 0x7F; ++b) {
            t[b] = std::string(1, static_cast<char>(b));
        }
        return t;
    }();
    return texts;
}

// Both sides write into memory-backed files (tmpfs, where fsync returns at once), so that they measure
// formatting and copying into the page cache, not a disk other programs share. The CSV of 100 million
// words takes a few gigabytes there for a moment: without that much room beside the free memory the
// bench writes to /var/tmp, and says so, since a disk makes the ratios swing from run to run.
std::string Directory() {
    static const std::string dir = [] {
        constexpr unsigned long long kRoomPerWord = 64; // the largest export (CSV) and a margin
        const unsigned long long room = WordCount() * kRoomPerWord;
        const char* base = "/dev/shm";
        struct statvfs fs {};
        if (::statvfs(base, &fs) != 0 || static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < room ||
            static_cast<unsigned long long>(StatusKiB("MemAvailable:", "/proc/meminfo")) * 1024 < 2 * room) {
            base = "/var/tmp";
            std::printf("no room in memory for the exports: writing to %s, whose ratios swing\n", base);
        }
        std::string pattern = std::string(base) + "/vantrel-export-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        return pattern;
    }();
    return dir;
}

std::map<ExportFormat, std::uint64_t>& BytesWritten() {
    static std::map<ExportFormat, std::uint64_t> bytes;
    return bytes;
}
std::map<ExportFormat, long>& PeakGrowthKiB() {
    static std::map<ExportFormat, long> growth;
    return growth;
}

void Export(benchmark::State& state, ExportFormat format) {
    const WordStore& words = Words();
    const std::string path = Directory() + "/export";
    ExportOptions options;
    options.format = format;
    options.range = WholeCapture(words);
    options.timing = {9600, 10};
    options.texts = &Texts();
    for (auto _ : state) {
        state.PauseTiming();
        // Dirty pages of earlier runs (and of other programs) are written out first, for both sides.
        ::sync();
        ResetPeak();
        const long before = StatusKiB("VmRSS:");
        state.ResumeTiming();
        if (!ExportCapture(path, words, options).ok) {
            state.SkipWithError("export failed");
        }
        PeakGrowthKiB()[format] = StatusKiB("VmHWM:") - before;
    }
    struct stat st {};
    ::stat(path.c_str(), &st);
    BytesWritten()[format] = static_cast<std::uint64_t>(st.st_size);
    ::unlink(path.c_str());
}

// Writes as many bytes as the export of `format` did, the way the export writes them.
void WriteBaseline(benchmark::State& state, ExportFormat format) {
    const std::string path = Directory() + "/plain";
    const std::uint64_t total = BytesWritten()[format];
    const std::string block(std::size_t{1} << 20, 'x');
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        const std::string temp = path + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (std::uint64_t done = 0; done < total;) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), total - done));
            if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) {
                state.SkipWithError("write failed");
                break;
            }
            done += n;
        }
        ::fsync(fd);
        ::close(fd);
        ::rename(temp.c_str(), path.c_str());
    }
    ::unlink(path.c_str());
}

void BM_ExportCsv(benchmark::State& state) {
    Export(state, ExportFormat::Csv);
}
void BM_WriteCsvBytes(benchmark::State& state) {
    WriteBaseline(state, ExportFormat::Csv);
}
void BM_ExportText(benchmark::State& state) {
    Export(state, ExportFormat::Text);
}
void BM_WriteTextBytes(benchmark::State& state) {
    WriteBaseline(state, ExportFormat::Text);
}
void BM_ExportPcap(benchmark::State& state) {
    Export(state, ExportFormat::Pcap);
}
void BM_WritePcapBytes(benchmark::State& state) {
    WriteBaseline(state, ExportFormat::Pcap);
}

// Each export runs before its baseline, which needs its size. Other programs share the machine: the
// smaller files are measured three times and their medians compared; CSV writes gigabytes, once.
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriteCsvBytes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_WriteTextBytes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ExportPcap)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_WritePcapBytes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Peak memory beyond the capture: a few buffers, whatever the capture's size (64 MiB of the 400 MB that
// 100 million words take).
constexpr double kPeakBound = 0.16;

void JudgeMemory(BenchVerdict& verdict) {
    const char* names[] = {"CSV", "text", "pcap"};
    const ExportFormat formats[] = {ExportFormat::Csv, ExportFormat::Text, ExportFormat::Pcap};
    const double captureBytes = static_cast<double>(Words().size()) * 4;
    std::printf("\n%zu words (%.0f MB in memory)\n", Words().size(), captureBytes / 1e6);
    for (int i = 0; i < 3; ++i) {
        // An export that needed no memory beyond what the process held grows it by 0, which is no
        // missing measurement: the capture's bytes are counted in, and only an export that never ran
        // reads as missing.
        const auto measured = PeakGrowthKiB().find(formats[i]);
        const double growth =
            measured != PeakGrowthKiB().end() ? static_cast<double>(measured->second) * 1024 : 0;
        std::printf("%-5s export: %8.1f MB written, peak memory +%6.1f MB\n", names[i],
                    static_cast<double>(BytesWritten()[formats[i]]) / 1e6, growth / 1048576);
        verdict.Ratio(std::string(names[i]) + " export: capture + peak memory growth / capture",
                      measured != PeakGrowthKiB().end() ? captureBytes + growth : 0.0, captureBytes,
                      1.0 + kPeakBound);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    (void)Words(); // built before any measurement
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    BenchVerdict verdict;
    reporter.Ratio(verdict, "BM_ExportCsv", "BM_WriteCsvBytes", 3.0);
    reporter.Ratio(verdict, "BM_ExportText", "BM_WriteTextBytes", 3.0);
    reporter.Ratio(verdict, "BM_ExportPcap", "BM_WritePcapBytes", 3.0);
    JudgeMemory(verdict);
    ::rmdir(Directory().c_str());
    benchmark::Shutdown();
    return verdict.ExitCode();
}
