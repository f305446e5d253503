// How long a word from the box takes to reach Wireshark's pipe through vantrel-extcap: the simulated box
// floods at a steady pace (word i leaves it at i / rate), the benchmark reads the pipe as Wireshark does
// and notes when each byte arrives. The offset of the box's clock is the smallest arrival - departure
// seen (the quickest word counts as no delay), so each latency is measured against the quickest one.
// Target: the 99th percentile within 100 ms on a slow line (the pauses' and the busy line's flush both
// play) and a fast one.
#include "BenchRatio.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kTargetMilliseconds = 100.0;
constexpr int kRunMilliseconds = 4000;
// The flood puts an idle-time word after every 63 data words.
constexpr std::uint64_t kDataPerIdle = 63;

struct Latency {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
    std::size_t bytes = 0;
};

std::uint32_t Little32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

Latency Measure(const std::string& fifo, int rate) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string boxsim = "scenario=flood,rate=" + std::to_string(rate);
        ::setenv("VANTREL_BOXSIM", boxsim.c_str(), 1);
        const std::string program = std::string(VANTREL_BIN_DIR) + "/vantrel-extcap";
        ::execl(program.c_str(), program.c_str(), "--capture", "--extcap-interface", "vantrel-sim", "--baud",
                "115200", "--fifo", fifo.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    using Clock = std::chrono::steady_clock;
    const int in = ::open(fifo.c_str(), O_RDONLY);
    std::vector<unsigned char> pending;
    std::vector<double> arrivals; // per data byte, ms since the first read
    const Clock::time_point begin = Clock::now();
    bool headerSkipped = false;
    unsigned char buffer[65536];
    while (in >= 0 && Clock::now() - begin < std::chrono::milliseconds(kRunMilliseconds)) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        const double now = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        pending.insert(pending.end(), buffer, buffer + n);
        std::size_t at = 0;
        if (!headerSkipped && pending.size() >= 24) {
            at = 24;
            headerSkipped = true;
        }
        while (headerSkipped && pending.size() - at >= 16) {
            const std::uint32_t length = Little32(&pending[at + 8]);
            if (pending.size() - at < 16 + length) {
                break;
            }
            const unsigned char event = pending[at + 16 + 8];
            if (event == 0x01 || event == 0x02) {
                arrivals.insert(arrivals.end(), length - 12, now);
            }
            at += 16 + length;
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
    }
    ::kill(pid, SIGTERM);
    if (in >= 0) {
        while (::read(in, buffer, sizeof buffer) > 0) {
        }
        ::close(in);
    }
    ::waitpid(pid, nullptr, 0);

    Latency result;
    result.bytes = arrivals.size();
    if (arrivals.empty()) {
        return result;
    }
    std::vector<double> delays(arrivals.size());
    double offset = 1e300;
    for (std::size_t k = 0; k < arrivals.size(); ++k) {
        const double departure = static_cast<double>(k + k / kDataPerIdle) * 1000.0 / rate;
        delays[k] = arrivals[k] - departure;
        offset = std::min(offset, delays[k]);
    }
    for (double& d : delays) {
        d -= offset;
    }
    std::sort(delays.begin(), delays.end());
    result.p50 = delays[delays.size() / 2];
    result.p99 = delays[delays.size() * 99 / 100];
    result.max = delays.back();
    return result;
}

} // namespace

int main() {
    std::string directory = (std::filesystem::temp_directory_path() / "extcap-latency-XXXXXX").string();
    if (::mkdtemp(directory.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string fifo = directory + "/fifo";
    if (::mkfifo(fifo.c_str(), 0600) != 0) {
        std::perror("mkfifo");
        return 1;
    }
    BenchVerdict verdict;
    // 100 words/s: a 1200-baud line, where a run waits for the busy line's flush between the pauses;
    // 10000 words/s: a 115200-baud line, where the pauses cut the runs.
    for (const int rate : {100, 10000}) {
        const Latency l = Measure(fifo, rate);
        std::printf(
            "%6d words/s: %zu bytes through the pipe; latency p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", rate,
            l.bytes, l.p50, l.p99, l.max);
        const bool enough = l.bytes >= static_cast<std::size_t>(rate) * kRunMilliseconds / 1000 / 2;
        verdict.Ratio("box -> pipe p99 latency at " + std::to_string(rate) + " words/s / 100 ms",
                      enough ? std::max(l.p99, 0.001) : 0.0, kTargetMilliseconds, 1.0);
    }
    std::filesystem::remove_all(directory);
    return verdict.ExitCode();
}
