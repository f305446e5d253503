// Flood ingest end to end with the live journal on, against the same run with it off: the simulated box
// flooding unpaced through the reader, the document and the view, each word also going to a journal on
// the disk. The rate is that of the words the window took while the loop ran, as in app_capture_e2e; a
// run whose journal does not hold every one of them on the disk afterwards counts as not measured. The
// final sync is shown, not counted: while monitoring it runs on the journal's own thread.
#include "BenchRatio.h"
#include "WindowFlood.h"
#include "capture/CJournalKeeper.h"
#include "view/ViewFont.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// With the journal on, at least this share of the words per second taken with it off, and at least
// kMinWordsPerSecond.
constexpr double kJournalShareBound = 0.9;
constexpr double kMinWordsPerSecond = 10e6;
constexpr const char* kFlood = "scenario=flood,rate=max";
constexpr int kRunMs = 2000;
// Runs of each kind, taken in turn so that both meet the same conditions of the machine; the median
// of each is judged.
constexpr int kRounds = 7;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A flood with a journal under `directory`, on the disk as the user's state directory is; its words per
// second, or 0 when the journal failed or missed words.
double JournaledRate(QApplication& app, CCaptureLink& link, const std::string& directory,
                     std::uint64_t* journalBytes, std::vector<double>* documentBytes) {
    CJournalKeeper keeper(CJournalDirectory(directory, "vantrel-bench"));
    int error = 0;
    CCaptureJournal* journal = keeper.BeginMonitoring(WordStore{}, &error);
    if (journal == nullptr) {
        std::fprintf(stderr, "no journal under %s: errno %d\n", directory.c_str(), error);
        return 0.0;
    }
    const double cpuBefore = ProcessCpuSeconds();
    const window_flood::FloodRun run = window_flood::Flood(app, link, kFlood, kRunMs, journal);
    const int flushError = journal->Flush();
    const double flushSeconds = run.flushSeconds;
    documentBytes->push_back(run.documentBytes);
    *journalBytes = journal->Bytes();
    const bool whole = flushError == 0 && static_cast<double>(journal->Bytes() / 4) >= run.words;
    keeper.Release();
    std::printf("  journal on: %.1f million words/s while the loop ran, then %.0f ms until on the disk; "
                "%.0f ms of CPU per million words\n",
                run.wordsPerSecond / 1e6, flushSeconds * 1e3,
                (ProcessCpuSeconds() - cpuBefore) * 1e3 / run.words * 1e6);
    return whole ? run.wordsPerSecond : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    InstallFontSubstitutions();

    // Beside the benchmark, not in /tmp, which may be a memory file system.
    std::string directory =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "journal-XXXXXX").string();
    if (mkdtemp(directory.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }

    CCaptureLink link;
    std::vector<double> off;
    std::vector<double> on;
    std::uint64_t journalBytes = 0;
    std::vector<double> documentBytes;
    if (link.Binding().LoadDriver(window_flood::SimLibrary())) {
        for (int round = 0; round < kRounds; ++round) {
            const double cpuBefore = ProcessCpuSeconds();
            const window_flood::FloodRun run = window_flood::Flood(app, link, kFlood, kRunMs);
            std::printf("  journal off: %.1f million words/s; %.0f ms of CPU per million words\n",
                        run.wordsPerSecond / 1e6, (ProcessCpuSeconds() - cpuBefore) * 1e3 / run.words * 1e6);
            off.push_back(run.wordsPerSecond);
            on.push_back(JournaledRate(app, link, directory, &journalBytes, &documentBytes));
        }
    }
    std::filesystem::remove_all(directory);
    const double offRate = off.empty() ? 0.0 : Median(off);
    const double onRate = on.empty() ? 0.0 : Median(on);
    std::printf("unpaced flood end to end, median of %d runs of %d ms each: journal off %.1f million "
                "words/s, journal on %.1f million words/s (%.0f MB journal in the last run)\n",
                kRounds, kRunMs, offRate / 1e6, onRate / 1e6, static_cast<double>(journalBytes) / 1e6);

    BenchVerdict verdict;
    verdict.Ratio("journal on / journal off (words/s)", onRate, offRate, kJournalShareBound,
                  BenchVerdict::Bound::AtLeast);
    verdict.Ratio("journal on words/s / 10 million words/s", onRate, kMinWordsPerSecond, 1.0,
                  BenchVerdict::Bound::AtLeast);
    // The words on the disk are the journal's: the document keeps at most its last two chunks itself.
    verdict.Ratio("document memory after the flush, journal on / two chunks of words",
                  documentBytes.empty() ? 0.0 : Median(documentBytes), 2.0 * WordStore::kChunkBytes, 1.0);
    return verdict.ExitCode();
}
