// Capture store speed and memory on 100 million words, each against a plain baseline measured here. The
// capture file is in the page cache (just written), as after any earlier use of it.
#include "BenchRatio.h"
#include "CpuSamples.h"
#include "ProcessMemory.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times opening, saving, rebuilding and appending to a document, and sets each against a simpler
// operation on the same amount of data. The first call of FilePath writes the capture, and the
// first call of Big loads it into a document shared by the save, sum and rebuild measurements and
// by CheckMemory. Code that changes IdleTime on that shared document puts it back to 1 and
// rebuilds the rows before returning, because later measurements take that state for granted. main
// runs the benchmarks first, then judges the time ratios and the memory, and removes the capture
// last.
constexpr std::size_t kWords = 100'000'000;
constexpr std::size_t kBatch = 4096;
// Upper limit of one read call in the read baseline: 4 MiB.
constexpr std::size_t kBlock = std::size_t{4} << 20;

// Every tenth word is an idle time and the rest are data, with CW_TXD set where i is a multiple of
// 3. So i = 9 gives an idle word of 9, i = 12 a data word 0x0C with CW_TXD, and i = 13 one without
// it. Idle values run from 9 to 4999.
CaptureWord SampleWord(std::size_t i) {
    return i % 10 == 9 ? (CW_IDLE | static_cast<CaptureWord>(i % 5000))
                       : (CW_DATA | (i % 3 == 0 ? CW_TXD : 0) | static_cast<CaptureWord>(i & 0xFF));
}

const std::vector<CaptureWord>& Batch() {
    static const std::vector<CaptureWord> batch = [] {
        std::vector<CaptureWord> b(kBatch);
        for (std::size_t i = 0; i < kBatch; ++i) {
            b[i] = SampleWord(i);
        }
        return b;
    }();
    return batch;
}

// The capture is written once, by whichever caller comes first. Benchmarks call this before their
// timed loop, so generating the words is not measured.
std::string FilePath() {
    static const std::string path = [] {
        // A writable array, because mkdtemp replaces the X's in place.
        char dir[] = "/tmp/vantrel-bench-XXXXXX";
        if (::mkdtemp(dir) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        const std::string p = std::string(dir) + "/big.vtr";
        WordStore words;
        for (std::size_t i = 0; i < kWords; ++i) {
            words.push_back(SampleWord(i));
        }
        if (!SaveCaptureFile(p, words).ok) {
            std::fprintf(stderr, "cannot write %s\n", p.c_str());
            std::exit(1);
        }
        return p;
    }();
    return path;
}

// The document the rebuild and scan measurements work on.
struct Loaded {
    CViewSetting settings;
    CVantrelDoc doc{RowLayoutOptions::Of(settings)};
    Loaded() {
        WordStore words;
        LoadCaptureFile(FilePath(), words);
        doc.ReplaceWords(std::move(words));
    }
};
Loaded& Big() {
    static Loaded loaded;
    return loaded;
}

void BM_ReadBaseline(benchmark::State& state) {
    const std::string path = FilePath();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        const off_t size = ::lseek(fd, 0, SEEK_END);
        ::lseek(fd, 0, SEEK_SET);
        // Plain new leaves the bytes uninitialised; make_unique would zero the whole buffer first
        // and add that to the baseline's time.
        std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(size)]);
        // One read may return less than asked, so the loop goes on from done until the whole size
        // is in.
        for (off_t done = 0; done < size;) {
            const ssize_t n = ::read(fd, buffer.get() + done, kBlock);
            if (n <= 0) {
                break;
            }
            done += n;
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
    }
}

void BM_OpenCapture(benchmark::State& state) {
    const std::string path = FilePath();
    CViewSetting settings;
    for (auto _ : state) {
        CVantrelDoc doc(RowLayoutOptions::Of(settings));
        WordStore words;
        if (!LoadCaptureFile(path, words).ok) {
            state.SkipWithError("load failed");
        }
        doc.ReplaceWords(std::move(words));
        benchmark::DoNotOptimize(doc.RowCount());
    }
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The words written chunk by chunk and flushed to disk; its time, or 0 when the write failed.
double WriteOnce(const std::string& path, const WordStore& words) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    for (std::size_t k = 0; ok && k < words.ChunkCount(); ++k) {
        const auto chunk = words.Chunk(k);
        ok = ::write(fd, chunk.data(), chunk.size_bytes()) == static_cast<ssize_t>(chunk.size_bytes());
    }
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return ok ? Seconds(start) : 0.0;
}

// The same file copied by `cp` and flushed to disk, as a save flushes it; 0 when the copy failed.
double CopyOnce(const std::string& path) {
    const std::string command = "cp '" + FilePath() + "' '" + path + "'";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
        return 0.0;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return synced ? Seconds(start) : 0.0;
}

double SaveOnce(const std::string& path, const WordStore& words) {
    const auto start = std::chrono::steady_clock::now();
    return SaveCaptureFile(path, words).ok ? Seconds(start) : 0.0;
}

std::vector<double> g_save;
std::vector<double> g_write;
std::vector<double> g_copy;

// A save of the capture, the plain write of its words and a copy of its file by `cp`, in turn round after
// round, so that the disk's and the machine's load fall on all three; their medians are compared. The
// order turns from round to round: each meets the writeback the one before it left.
void BM_SaveWriteAndCopyInTurn(benchmark::State& state) {
    const WordStore& words = Big().doc.Words();
    const std::string saved = FilePath() + ".saved";
    const std::string plain = FilePath() + ".plain";
    const std::string copied = FilePath() + ".cp";
    int round = 0;
    for (auto _ : state) {
        double times[3] = {};
        for (int k = 0; k < 3; ++k) {
            const int which = (round + k) % 3;
            times[which] = which == 0   ? CopyOnce(copied)
                           : which == 1 ? WriteOnce(plain, words)
                                        : SaveOnce(saved, words);
        }
        ++round;
        for (const std::string& path : {saved, plain, copied}) {
            ::unlink(path.c_str());
        }
        if (times[0] <= 0 || times[1] <= 0 || times[2] <= 0) {
            state.SkipWithError("a save, write or copy failed");
            return;
        }
        g_copy.push_back(times[0]);
        g_write.push_back(times[1]);
        g_save.push_back(times[2]);
        state.SetIterationTime(times[0] + times[1] + times[2]);
    }
    state.counters["save_ms"] = Median(g_save) * 1e3;
    state.counters["write_ms"] = Median(g_write) * 1e3;
    state.counters["copy_ms"] = Median(g_copy) * 1e3;
}

std::uint64_t SumWords(const WordStore& words) {
    std::uint64_t sum = 0;
    for (std::size_t k = 0; k < words.ChunkCount(); ++k) {
        const auto chunk = words.Chunk(k);
        sum = std::accumulate(chunk.begin(), chunk.end(), sum);
    }
    return sum;
}

std::vector<double> g_rebuildHidden;
std::vector<double> g_summingPass;

// The rebuild with idle times hidden (on threads of its own) and one summing pass over the same words,
// in turn, so that the machine's load falls on both; their medians are compared.
void BM_RebuildHiddenAndSummingPassInTurn(benchmark::State& state) {
    Loaded& big = Big();
    big.settings.IdleTime = 0;
    // The first rebuild with idle times hidden touches the index's storage for the first time.
    big.doc.RebuildRows(RowLayoutOptions::Of(big.settings));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        big.doc.RebuildRows(RowLayoutOptions::Of(big.settings));
        benchmark::DoNotOptimize(big.doc.RowCount());
        const double rebuild = Seconds(start);
        const auto summing = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(SumWords(big.doc.Words()));
        const double sum = Seconds(summing);
        g_rebuildHidden.push_back(rebuild);
        g_summingPass.push_back(sum);
        state.SetIterationTime(rebuild + sum);
    }
    big.settings.IdleTime = 1;
    big.doc.RebuildRows(RowLayoutOptions::Of(big.settings));
    state.counters["rebuild_ms"] = Median(g_rebuildHidden) * 1e3;
    state.counters["sum_ms"] = Median(g_summingPass) * 1e3;
}

void Rebuild(benchmark::State& state, Loaded& loaded, std::int32_t idleTime) {
    loaded.settings.IdleTime = idleTime;
    for (auto _ : state) {
        loaded.doc.RebuildRows(RowLayoutOptions::Of(loaded.settings));
        benchmark::DoNotOptimize(loaded.doc.RowCount());
    }
    loaded.settings.IdleTime = 1;
    loaded.doc.RebuildRows(RowLayoutOptions::Of(loaded.settings));
}

void BM_RebuildShown(benchmark::State& state) {
    Rebuild(state, Big(), 1);
}
void BM_RebuildShownSmall(benchmark::State& state) {
    static Loaded* small = [] {
        auto* l = new Loaded; // one screenful is enough; built once
        l->doc.OnNewDocument();
        l->doc.AppendWords(Batch());
        return l;
    }();
    Rebuild(state, *small, 1);
}

void BM_AppendBaseline(benchmark::State& state) {
    const auto& batch = Batch();
    for (auto _ : state) {
        std::vector<CaptureWord> v;
        // The count rounds up to whole batches: 24,415 of them, or 100,003,840 words. Both
        // document append loops do the same, so the ratios compare equal work.
        for (std::size_t n = 0; n < kWords; n += kBatch) {
            v.insert(v.end(), batch.begin(), batch.end());
        }
        benchmark::DoNotOptimize(v.data());
    }
}

void BM_AppendDocument(benchmark::State& state) {
    const auto& batch = Batch();
    CViewSetting settings;
    for (auto _ : state) {
        CVantrelDoc doc(RowLayoutOptions::Of(settings));
        for (std::size_t n = 0; n < kWords; n += kBatch) {
            doc.AppendWords(batch);
        }
        benchmark::DoNotOptimize(doc.RowCount());
    }
}

void BM_AppendDocumentIdleHidden(benchmark::State& state) {
    const auto& batch = Batch();
    CViewSetting settings;
    settings.IdleTime = 0;
    for (auto _ : state) {
        CVantrelDoc doc(RowLayoutOptions::Of(settings));
        for (std::size_t n = 0; n < kWords; n += kBatch) {
            doc.AppendWords(batch);
        }
        benchmark::DoNotOptimize(doc.RowCount());
    }
}

constexpr int kIterations = 5;
BENCHMARK(BM_ReadBaseline)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(BM_OpenCapture)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(BM_SaveWriteAndCopyInTurn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_RebuildHiddenAndSummingPassInTurn)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(31);
BENCHMARK(BM_RebuildShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildShownSmall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendDocument)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendDocumentIdleHidden)->Unit(benchmark::kMillisecond)->Iterations(3);

// The document's memory against the words' own four bytes each, with idle times shown and hidden.
void CheckMemory(BenchVerdict& verdict) {
    Loaded& big = Big();
    const double wordBytes = 4.0 * static_cast<double>(big.doc.RawCount());
    verdict.Ratio("memory, idle times shown / the words' bytes", static_cast<double>(big.doc.MemoryBytes()),
                  wordBytes, 0.1 / 4);
    big.settings.IdleTime = 0;
    big.doc.RebuildRows(RowLayoutOptions::Of(big.settings));
    verdict.Ratio("memory, idle times hidden / the words' bytes", static_cast<double>(big.doc.MemoryBytes()),
                  wordBytes, 4.5 / 4);
    big.settings.IdleTime = 1;
    big.doc.RebuildRows(RowLayoutOptions::Of(big.settings));
}

// The memory beyond the page cache that a capture opened and read row by row to its end (as a scroll to
// the end reads it) takes: the growth of the anonymous resident memory, or the document's own count
// where that is larger.
void CheckOpenedMemory(BenchVerdict& verdict, std::int32_t idleTime, double bytesPerWord) {
    const long before = StatusKiB("RssAnon:");
    CViewSetting settings;
    settings.IdleTime = idleTime;
    CVantrelDoc doc(RowLayoutOptions::Of(settings));
    WordStore words;
    if (!LoadCaptureFile(FilePath(), words).ok) {
        return verdict.Ratio("open failed", 0, 1, 0);
    }
    doc.ReplaceWords(std::move(words));
    std::uint64_t sum = 0;
    for (std::int64_t row = 0; row < doc.RowCount(); ++row) {
        for (std::int64_t column = 0; column < doc.RowLength(row); ++column) {
            sum += doc.WordAt(row, column);
        }
    }
    benchmark::DoNotOptimize(sum);
    const long after = StatusKiB("RssAnon:");
    const double growth = before < 0 || after < 0 ? 0.0 : 1024.0 * static_cast<double>(after - before);
    verdict.Ratio(idleTime != 0 ? "memory after open and full scroll, idle shown / words' bytes"
                                : "memory after open and full scroll, idle hidden / words' bytes",
                  std::max(growth, static_cast<double>(doc.MemoryBytes())),
                  4.0 * static_cast<double>(doc.RawCount()), bytesPerWord / 4);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimesReporter times;
    benchmark::RunSpecifiedBenchmarks(&times);
    BenchVerdict verdict;
    times.Ratio(verdict, "BM_OpenCapture", "BM_ReadBaseline", 0.2);
    verdict.Ratio("save / plain write of the words (medians in turn)", Median(g_save), Median(g_write), 1.5);
    verdict.Ratio("save / cp of the file (medians in turn)", Median(g_save), Median(g_copy), 1.2);
    verdict.Ratio("rebuild, idle times hidden / summing pass (medians in turn)", Median(g_rebuildHidden),
                  Median(g_summingPass), 3.0);
    times.Ratio(verdict, "BM_RebuildShown", "BM_RebuildShownSmall", 1.5);
    times.Ratio(verdict, "BM_AppendDocument", "BM_AppendBaseline", 2.0);
    times.Ratio(verdict, "BM_AppendDocumentIdleHidden", "BM_AppendBaseline", 2.0);
    CheckMemory(verdict);
    CheckOpenedMemory(verdict, 1, 0.1);
    CheckOpenedMemory(verdict, 0, 4.5);
    ::unlink(FilePath().c_str());
    ::rmdir(FilePath().substr(0, FilePath().rfind('/')).c_str());
    benchmark::Shutdown();
    return verdict.ExitCode();
}
