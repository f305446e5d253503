// A search that finds nothing over a capture of 100 million words that is not in the file cache (opened,
// then searched to its end), against reading the same file once with read() in 4 MiB pieces, as `cat`
// does, also from a cold cache: at most 1.5 times as long. Before each run the file is dropped from the
// cache (posix_fadvise POSIX_FADV_DONTNEED after it was synced); the two kinds of run take turns. The
// file lies beside the benchmark (not in /tmp, which may be a memory file system, always "cached").
#include "BenchDirectory.h"
#include "BenchRatio.h"
#include "CpuSamples.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"
#include "navigation/PatternSearch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint64_t kWords = 100'000'000;
constexpr std::size_t kReadBytes = std::size_t{4} << 20;
constexpr int kRounds = 5;
constexpr double kColdSearchBound = 1.5;
const std::vector<std::uint8_t> kPattern{0xFF, 0xFE};

// Every byte value occurs, so that candidates are verified, but 0xFF is never followed by 0xFE.
bool WriteCapture(const std::string& path) {
    WordStore words;
    std::uint32_t state = 2463534242u;
    std::uint8_t previous = 0;
    for (std::uint64_t i = 0; i < kWords; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        if ((state & 7) == 0) {
            words.push_back(CW_IDLE | (state >> 8 & 0xFFFF));
            continue;
        }
        std::uint8_t byte = static_cast<std::uint8_t>(state >> 24);
        if (previous == 0xFF && byte == 0xFE) {
            byte = 0;
        }
        previous = byte;
        words.push_back(CW_DATA | CW_TXD | byte);
    }
    return SaveCaptureFile(path, words).ok;
}

// Drops the file from the cache; false when the system would not.
bool DropFromCache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool dropped = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return dropped;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ReadLikeCat(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0.0;
    }
    std::unique_ptr<char[]> buffer(new char[kReadBytes]);
    std::uint64_t total = 0;
    for (ssize_t n = 0; (n = ::read(fd, buffer.get(), kReadBytes)) > 0;) {
        total += static_cast<std::uint64_t>(n);
    }
    ::close(fd);
    return total == kWords * sizeof(CaptureWord) ? Seconds(start) : 0.0;
}

double OpenAndSearch(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    CViewSetting settings;
    CVantrelDoc doc(RowLayoutOptions::Of(settings));
    WordStore words;
    if (!LoadCaptureFile(path, words).ok) {
        return 0.0;
    }
    doc.ReplaceWords(std::move(words));
    const bool none = !FindPattern(doc, kPattern, std::nullopt, false).has_value();
    return none ? Seconds(start) : 0.0;
}

} // namespace

int main() {
    const std::string directory = MakeBenchDirectory("cold");
    if (directory.empty()) {
        return 1;
    }
    const std::string path = directory + "/cold.vtr";
    std::vector<double> cat;
    std::vector<double> search;
    double warm = 0;
    if (WriteCapture(path)) {
        for (int round = 0; round < kRounds; ++round) {
            if (!DropFromCache(path)) {
                std::fprintf(stderr, "cannot drop %s from the cache\n", path.c_str());
                break;
            }
            cat.push_back(ReadLikeCat(path));
            DropFromCache(path);
            search.push_back(OpenAndSearch(path));
        }
        warm = OpenAndSearch(path);
    }
    std::filesystem::remove_all(directory);
    const double catSeconds = cat.empty() ? 0.0 : Median(cat);
    const double searchSeconds = search.empty() ? 0.0 : Median(search);
    std::printf("100 million words (400 MB) from a cold cache, median of %d: read like cat %.0f ms, open and "
                "search to the end %.0f ms (warm: %.0f ms)\n",
                kRounds, catSeconds * 1e3, searchSeconds * 1e3, warm * 1e3);
    BenchVerdict verdict;
    verdict.Ratio("cold open and search / cold read like cat", searchSeconds, catSeconds, kColdSearchBound);
    return verdict.ExitCode();
}
