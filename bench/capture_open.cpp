// Opening huge captures: sparse files of 16, 64 and 256 GiB (nothing of them is read, the open maps the
// whole chunks), each open judged per chunk against the 16 GiB one, so that the cost stays proportional
// to the size; and the first 256 GiB open against one second. The first open of each size also pays the
// kernel for the first touch of the store's lists (memory the allocator takes from the system and
// gives back), which depends on what the allocator did before: the proportion is judged on later opens,
// the sizes taken in turn, each the median of its rounds. The files lie beside the benchmark (not in
// /tmp, which may be a memory file system with a size limit) and are removed at the end.
#include "BenchDirectory.h"
#include "BenchRatio.h"
#include "CpuSamples.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
constexpr int kRounds = 9;
// Each open's time per chunk at most this share more than the 16 GiB open's.
constexpr double kProportionalBound = 1.2;
constexpr double kLargestOpenSeconds = 1.0;

// The time of opening `path` into a document (idle times shown, as by default), in seconds; 0 when the
// open fails.
double OpenSeconds(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    {
        CViewSetting settings;
        CVantrelDoc doc(RowLayoutOptions::Of(settings));
        WordStore words;
        const FileResult result = LoadCaptureFile(path, words);
        if (!result.ok) {
            std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), result.Reason().c_str());
            return 0.0;
        }
        doc.ReplaceWords(std::move(words));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    const std::string directory = MakeBenchDirectory("open");
    if (directory.empty()) {
        return 1;
    }
    struct Size {
        std::uint64_t gib;
        std::string path;
        double first = 0;
        std::vector<double> times;
        double seconds = 0;
    };
    std::vector<Size> sizes(3);
    sizes[0].gib = 16;
    sizes[1].gib = 64;
    sizes[2].gib = 256;
    bool made = true;
    for (Size& size : sizes) {
        size.path = directory + "/sparse-" + std::to_string(size.gib) + ".vtr";
        const int fd = ::open(size.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size.gib * kGiB)) != 0) {
            std::perror(size.path.c_str());
            made = false;
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    if (made) {
        for (auto size = sizes.rbegin(); size != sizes.rend(); ++size) {
            size->first = OpenSeconds(size->path);
        }
        for (int round = 0; round < kRounds; ++round) {
            for (Size& size : sizes) {
                size.times.push_back(OpenSeconds(size.path));
            }
        }
    }
    std::filesystem::remove_all(directory);
    for (Size& size : sizes) {
        size.seconds = size.times.empty() ? 0.0 : Median(size.times);
        const double chunks = static_cast<double>(size.gib * kGiB / WordStore::kChunkBytes);
        std::printf("open of a sparse %3llu GiB capture (%.0f chunks): first %.2f ms, then median %.3f ms, "
                    "%.1f ns per chunk\n",
                    static_cast<unsigned long long>(size.gib), chunks, size.first * 1e3, size.seconds * 1e3,
                    size.seconds / chunks * 1e9);
    }

    BenchVerdict verdict;
    const double perGiB16 = sizes[0].seconds / 16.0;
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        const double gib = static_cast<double>(sizes[i].gib);
        verdict.Ratio("open " + std::to_string(sizes[i].gib) + " GiB per chunk / open 16 GiB per chunk",
                      sizes[i].seconds / gib, perGiB16, kProportionalBound);
    }
    verdict.Ratio("first open 256 GiB (s) / 1 s", sizes[2].first, kLargestOpenSeconds, 1.0);
    return verdict.ExitCode();
}
