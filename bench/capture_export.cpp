// Export of a 100-million-word capture in each format against writing the same bytes in the same way to
// the same place (through the atomic writer every export uses: a temporary beside the target, flushed,
// renamed), and the export's peak memory beyond the capture itself, which must not grow with the capture.
// The export and its baseline take turns, round after round, so that a spike of the machine's load falls
// on both; the medians are compared. Both write into a memory file system (/dev/shm, where a flush returns
// at once), so that they measure formatting and copying into memory, not a disk other programs share.
#include "BenchRatio.h"
#include "CpuSamples.h"
#include "ProcessMemory.h"
#include "capture/CAtomicFile.h"
#include "capture/CaptureExport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kTimeBound = 3.0;
// Peak memory beyond the capture: a few buffers, whatever the capture's size (64 MiB of the 400 MB that
// 100 million words take).
constexpr double kPeakBound = 0.16;
// The largest export (CSV) takes some 56 bytes a word; room for it and a margin.
constexpr unsigned long long kRoomPerWord = 64;
// What the rest of the machine keeps beside the largest export in memory.
constexpr unsigned long long kSpareBytes = 2ULL << 30;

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

WordStore MakeWords() {
    WordStore w;
    const std::size_t count = WordCount();
    for (std::size_t i = 0; i < count; ++i) {
        w.push_back(SampleWord(i));
    }
    return w;
}

// The ASCII display code, near enough: names for control characters, the character itself otherwise.
CellTexts Texts() {
    CellTexts t;
    for (unsigned b = 0; b < 0x21; ++b) {
        t[b] = {'C', static_cast<char>('0' + b % 10)};
    }
    for (unsigned b = 0x21; b < 0x7F; ++b) {
        t[b] = std::string(1, static_cast<char>(b));
    }
    return t;
}

// /dev/shm when it and the memory have room for the largest export; otherwise /var/tmp, said so, since a
// disk makes the ratios swing from run to run. Empty when no directory could be made.
std::string MakeDirectory(bool* onDisk) {
    const unsigned long long room = WordCount() * kRoomPerWord;
    const char* base = "/dev/shm";
    struct statvfs fs {};
    const long availableKiB = StatusKiB("MemAvailable:", "/proc/meminfo");
    *onDisk = ::statvfs(base, &fs) != 0 ||
              static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < room || availableKiB < 0 ||
              static_cast<unsigned long long>(availableKiB) * 1024 < room + kSpareBytes;
    if (*onDisk) {
        base = "/var/tmp";
        std::printf("no room in memory for the exports: writing to %s, whose ratios swing\n", base);
    }
    std::string pattern = std::string(base) + "/vantrel-export-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return {};
    }
    return pattern;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Format {
    const char* name;
    ExportFormat format;
    int rounds;
    std::vector<double> exports; // seconds
    std::vector<double> writes;  // seconds
    std::uint64_t bytes = 0;
    long peakGrowthKiB = -1; // the largest of the rounds; -1 while none ran
};

// One export to `path`: its time, or 0 when it failed; its size and peak memory growth noted.
double ExportOnce(Format& format, const std::string& path, const WordStore& words, const CellTexts& texts) {
    ExportOptions options;
    options.format = format.format;
    options.range = WholeCapture(words);
    options.timing = {9600, 10};
    options.texts = &texts;
    ResetPeak();
    const long before = StatusKiB("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    if (!ExportCapture(path, words, options).ok) {
        return 0.0;
    }
    const double seconds = Seconds(start);
    format.peakGrowthKiB = std::max(format.peakGrowthKiB, StatusKiB("VmHWM:") - before);
    struct stat st {};
    format.bytes = ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    return seconds;
}

// The first MiB of the export, which the baseline writes over and over.
std::string Head(const std::string& path) {
    std::string head(std::size_t{1} << 20, '\0');
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t n = fd >= 0 ? ::read(fd, head.data(), head.size()) : -1;
    if (fd >= 0) {
        ::close(fd);
    }
    head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return head;
}

// Writes `total` bytes of `block`, again and again, to `path` the way an export writes: its time, or 0
// when the write failed.
double WriteOnce(const std::string& path, const std::string& block, std::uint64_t total) {
    const auto start = std::chrono::steady_clock::now();
    CAtomicFile file(path);
    if (!file.Open().ok || block.empty()) {
        return 0.0;
    }
    for (std::uint64_t done = 0; done < total;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), total - done));
        file.Append(std::string_view(block.data(), n));
        done += n;
    }
    return file.Commit().ok ? Seconds(start) : 0.0;
}

void Measure(Format& format, const std::string& directory, bool onDisk, const WordStore& words,
             const CellTexts& texts) {
    const std::string path = directory + "/export";
    for (int round = 0; round < format.rounds; ++round) {
        if (onDisk) {
            ::sync(); // dirty pages of earlier rounds are written out first, for both sides
        }
        const double exported = ExportOnce(format, path, words, texts);
        const std::string block = Head(path);
        ::unlink(path.c_str()); // one file at a time takes the memory
        if (exported <= 0 || format.bytes == 0) {
            std::fprintf(stderr, "the %s export failed\n", format.name);
            return;
        }
        if (onDisk) {
            ::sync();
        }
        const double written = WriteOnce(path, block, format.bytes);
        ::unlink(path.c_str());
        if (written <= 0) {
            std::fprintf(stderr, "the %s baseline write failed\n", format.name);
            return;
        }
        format.exports.push_back(exported);
        format.writes.push_back(written);
        std::printf("  %-5s round %d: export %8.1f ms, the same bytes written %8.1f ms\n", format.name,
                    round + 1, exported * 1e3, written * 1e3);
        std::fflush(stdout);
    }
}

} // namespace

int main() {
    bool onDisk = false;
    const std::string directory = MakeDirectory(&onDisk);
    if (directory.empty()) {
        return 1;
    }
    const WordStore words = MakeWords();
    const CellTexts texts = Texts();
    // Each round of CSV writes gigabytes; the smaller files get more rounds.
    std::vector<Format> formats{{"CSV", ExportFormat::Csv, 5, {}, {}},
                                {"text", ExportFormat::Text, 7, {}, {}},
                                {"pcap", ExportFormat::Pcap, 9, {}, {}}};
    for (Format& format : formats) {
        Measure(format, directory, onDisk, words, texts);
    }
    ::rmdir(directory.c_str());

    const double captureBytes = static_cast<double>(words.size()) * 4;
    std::printf("\n%zu words (%.0f MB in memory), written to %s\n", words.size(), captureBytes / 1e6,
                onDisk ? "a disk" : "memory (/dev/shm)");
    BenchVerdict verdict;
    for (const Format& format : formats) {
        std::printf("%-5s export: %8.1f MB written, median of %zu rounds: export %.1f ms, write %.1f ms\n",
                    format.name, static_cast<double>(format.bytes) / 1e6, format.exports.size(),
                    Median(format.exports) * 1e3, Median(format.writes) * 1e3);
    }
    for (const Format& format : formats) {
        verdict.Ratio(std::string(format.name) + " export / writing the same bytes (median)",
                      Median(format.exports), Median(format.writes), kTimeBound);
    }
    for (const Format& format : formats) {
        // An export that needed no memory beyond what the process held grows it by 0, which is no missing
        // measurement: the capture's bytes are counted in, and only an export that never ran reads as
        // missing.
        const double growth = static_cast<double>(std::max(format.peakGrowthKiB, 0L)) * 1024;
        std::printf("%-5s export: peak memory +%6.1f MB\n", format.name, growth / 1048576);
        verdict.Ratio(std::string(format.name) + " export: capture + peak memory growth / capture",
                      format.peakGrowthKiB >= 0 ? captureBytes + growth : 0.0, captureBytes,
                      1.0 + kPeakBound);
    }
    return verdict.ExitCode();
}
