// The two-port tap at 115200 baud over pseudo-terminals: a flood both ways at once must lose no byte,
// and pauses between bursts must come out as idle times within 1 ms of the pauses the writer made (the
// baseline, measured by the writer's own clock in the same run, between the writes around each pause).
#include "BenchRatio.h"
#include "device/CCaptureLink.h"
#include "device/DriverPath.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <random>
#include <stdexcept>
#include <stdlib.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kCharacter = std::chrono::nanoseconds(86'806); // 10 bits at 115200 baud
// Every byte arrives; an idle-time word (whole milliseconds, rounded) is within kIdleTolerance of the
// pause the writer made for at least kIdleShareBound of the pauses. The rounding leaves half a millisecond
// for the tap's reader thread to see a byte late; on a shared machine at a load average of 11 on 2 cores,
// 94 to 95 % of the pauses were within, the rest up to 6 ms off where the reader thread waited for a CPU.
// Most misses are a pause measured short: the last byte of a burst reached the tap late. A pseudo-terminal
// hands each write to the line discipline through a kernel worker thread; at a load of 20 on 15 cores
// 2.5 % of single bytes reached a reader blocked in poll more than 0.5 ms late (1 % with the reader
// real-time), so the tap's own reader is not the whole of it.
constexpr double kIdleTolerance = 1.0;
constexpr double kIdleShareBound = 0.9;

double g_bytesSent = 0;
double g_bytesArrived = 0;
double g_pausesJudged = 0;
double g_idleWithin = 0;

class KeepingSink final : public CaptureSink {
public:
    void PostWords(std::vector<CaptureWord>&& words) override {
        std::lock_guard lock(m_mutex);
        m_words.insert(m_words.end(), words.begin(), words.end());
    }
    void PostPaint() override {}
    void PostEnded(CaptureEnd /*reason*/) override { m_ended = true; }
    [[nodiscard]] std::vector<CaptureWord> Words() {
        std::lock_guard lock(m_mutex);
        return m_words;
    }
    [[nodiscard]] std::size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_words.size();
    }

private:
    std::mutex m_mutex;
    std::vector<CaptureWord> m_words;
    std::atomic<bool> m_ended{false};
};

struct Pty {
    int master = -1;
    std::string slave;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        char name[128] = {};
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
            ptsname_r(master, name, sizeof name) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        slave = name;
    }
    ~Pty() { close(master); }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
};

// A write that returns later than this after the clock was read may have been preempted between the
// two, so the clock does not tell when its byte went out.
constexpr auto kPromptWrite = std::chrono::microseconds(200);

// When the first and the last byte of a paced run went out, by the clock read just before each write,
// whether both writes returned promptly, and the longest time between two of its writes.
struct PacedRun {
    Clock::time_point first;
    Clock::time_point last;
    bool prompt = true;
    Clock::duration longestGap{};
};

// Writes bytes as a line at 115200 baud delivers them: each when its last bit has arrived.
PacedRun Paced(int fd, const std::vector<std::uint8_t>& bytes, Clock::time_point start) {
    PacedRun run;
    Clock::time_point due = start;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        due += kCharacter;
        std::this_thread::sleep_until(due);
        const Clock::time_point before = Clock::now();
        if (write(fd, &bytes[i], 1) != 1) {
            throw std::runtime_error("write failed");
        }
        if (i > 0) {
            run.longestGap = std::max(run.longestGap, before - run.last);
        }
        run.last = before;
        if (i == 0 || i + 1 == bytes.size()) {
            run.prompt = run.prompt && Clock::now() - before <= kPromptWrite;
        }
        if (i == 0) {
            run.first = before;
        }
    }
    return run;
}

std::vector<std::uint8_t> Random(std::mt19937& random, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

std::vector<std::uint8_t> BytesOf(const std::vector<CaptureWord>& words, std::size_t from, bool txd) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (IsDataWord(words[i]) && IsTxd(words[i]) == txd) {
            bytes.push_back(DataByte(words[i]));
        }
    }
    return bytes;
}

// Bytes missing from what arrived; a stream that arrived changed counts as at least one.
std::size_t Lost(const std::vector<std::uint8_t>& sent, const std::vector<std::uint8_t>& got) {
    if (got == sent) {
        return 0;
    }
    return std::max<std::size_t>(1, sent.size() > got.size() ? sent.size() - got.size() : 0);
}

bool WaitForCount(KeepingSink& sink, std::size_t count) {
    for (int i = 0; i < 3000 && sink.Count() < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return sink.Count() >= count;
}

void BM_TapFloodBothWaysAndIdleTimes(benchmark::State& state) {
    Pty txd;
    Pty rxd;
    CCaptureLink link;
    KeepingSink sink;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    const std::string library =
        ResolveDriverPath("tap", (exe.parent_path().parent_path() / "bin").string(), VANTREL_LIBDIR);
    CMonitorSetting setting;
    setting.BaudRate = 115200;
    if (!link.Binding().LoadDriver(library) ||
        link.Binding().Configure("txd=" + txd.slave + "\nrxd=" + rxd.slave).cause != provider::Cause::None ||
        !link.Start(setting, sink)) {
        throw std::runtime_error("cannot start the tap: " + link.Binding().LastError());
    }
    // Bytes before the capture starts are not recorded: one is sent until one arrives.
    for (int i = 0; i < 400 && sink.Count() == 0; ++i) {
        const std::uint8_t sync = 0x55;
        (void)!write(txd.master, &sync, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    std::mt19937 random(7);
    std::size_t lost = 0;
    std::size_t sent = 0;
    std::vector<double> errors;
    std::size_t spurious = 0;
    std::size_t spuriousPrompt = 0;
    std::size_t unjudged = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Both ways at once for three seconds.
        std::size_t from = sink.Count();
        const std::vector<std::uint8_t> up = Random(random, 3 * 11'520);
        const std::vector<std::uint8_t> down = Random(random, 3 * 11'520);
        const auto start = Clock::now();
        std::thread other([&] { Paced(rxd.master, down, start); });
        Paced(txd.master, up, start);
        other.join();
        WaitForCount(sink, from + up.size() + down.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::vector<CaptureWord> flood = sink.Words();
        const std::vector<std::uint8_t> gotUp = BytesOf(flood, from, true);
        const std::vector<std::uint8_t> gotDown = BytesOf(flood, from, false);
        sent += up.size() + down.size();
        lost += Lost(up, gotUp) + Lost(down, gotDown);

        // Bursts turn and turn about, each after a pause of 2 to 30 ms. The pause is the time between
        // the writes of the last byte before it and the first after it, less the first one's character
        // time (each byte is written when its last bit has arrived, so the line was idle until its start
        // bit); one around a write that may have been preempted is not judged (NaN), as the writer's
        // clock cannot tell it.
        from = sink.Count();
        std::vector<double> pauses;
        // Whether the writer kept each burst's pace (no pause of a millisecond inside it).
        std::vector<bool> kept;
        PacedRun last = Paced(txd.master, Random(random, 16), Clock::now());
        kept.push_back(last.longestGap < kCharacter + std::chrono::milliseconds(1));
        for (int burst = 1; burst < 200; ++burst) {
            const auto pause =
                std::chrono::microseconds(std::uniform_int_distribution<int>(2'000, 30'000)(random));
            const PacedRun next = Paced(burst % 2 == 0 ? txd.master : rxd.master, Random(random, 16),
                                        last.last + pause - kCharacter);
            pauses.push_back(
                last.prompt && next.prompt
                    ? std::chrono::duration<double, std::milli>(next.first - last.last - kCharacter).count()
                    : std::nan(""));
            kept.push_back(next.longestGap < kCharacter + std::chrono::milliseconds(1));
            last = next;
        }
        WaitForCount(sink, from + 200 * 16 + pauses.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The idle-time word just before the first byte of each burst answers the pause before it;
        // others fall inside bursts, where the writer was late.
        const std::vector<CaptureWord> words = sink.Words();
        std::size_t data = 0;
        for (std::size_t i = from; i < words.size(); ++i) {
            if (!IsDataWord(words[i])) {
                const bool burstStart = i + 1 < words.size() && IsDataWord(words[i + 1]) && data % 16 == 0;
                if (burstStart && data / 16 >= 1 && data / 16 <= pauses.size()) {
                    const double pause = pauses[data / 16 - 1];
                    if (std::isnan(pause)) {
                        ++unjudged;
                    } else {
                        errors.push_back(static_cast<double>(IdleMilliseconds(words[i])) - pause);
                    }
                } else if (data > 0) {
                    ++spurious;
                    spuriousPrompt += data / 16 < kept.size() && kept[data / 16] ? 1 : 0;
                }
                continue;
            }
            ++data;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    link.Stop();
    link.Join();

    std::vector<double> absolute;
    for (const double e : errors) {
        absolute.push_back(std::fabs(e));
    }
    std::sort(absolute.begin(), absolute.end());
    g_bytesSent = static_cast<double>(sent);
    g_bytesArrived = static_cast<double>(sent - std::min(lost, sent));
    g_pausesJudged = static_cast<double>(absolute.size());
    g_idleWithin = static_cast<double>(
        std::count_if(absolute.begin(), absolute.end(), [](double e) { return e <= kIdleTolerance; }));
    // Which way the misses went: late ones are a byte after the pause seen late, early ones the last
    // byte before it.
    const auto late =
        std::count_if(errors.begin(), errors.end(), [](double e) { return e > kIdleTolerance; });
    const auto early =
        std::count_if(errors.begin(), errors.end(), [](double e) { return e < -kIdleTolerance; });
    const double median = absolute.empty() ? 0 : absolute[absolute.size() / 2];
    const double worst = absolute.empty() ? 0 : absolute.back();
    state.counters["bytes_lost"] = static_cast<double>(lost);
    state.counters["idle_error_median_ms"] = median;
    state.counters["idle_error_max_ms"] = worst;
    std::printf("tap flood at 115200 both ways: %zu bytes, %zu lost\n", sent, lost);
    std::printf(
        "tap idle times: %.0f of %.0f pauses within %.0f ms of the writer's (median error %.3f ms, "
        "worst %.3f ms; %td longer, %td shorter); %zu pauses not judged (a write around them may have "
        "been preempted); %zu idle-time words fell inside bursts, %zu of them where the writer kept the "
        "pace (the pseudo-terminal or the tap's reader held bytes back)\n",
        g_idleWithin, g_pausesJudged, kIdleTolerance, median, worst, late, early, unjudged, spurious,
        spuriousPrompt);
}
BENCHMARK(BM_TapFloodBothWaysAndIdleTimes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BenchVerdict verdict;
    verdict.Ratio("bytes arrived / bytes sent", g_bytesArrived, g_bytesSent, 1.0,
                  BenchVerdict::Bound::AtLeast);
    verdict.Ratio("idle-time words within 1 ms / pauses judged", g_idleWithin, g_pausesJudged,
                  kIdleShareBound, BenchVerdict::Bound::AtLeast);
    return verdict.ExitCode();
}
