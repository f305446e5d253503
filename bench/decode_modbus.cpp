// Decoding 100 million words of Modbus RTU traffic against a summing pass over the same words, measured in
// the same run, and the memory the decode needs beside the words. The summing pass runs on one thread; the
// decode runs on as many threads as the processors this process may use (one when it is pinned to one
// core), as the program decodes, and must stay within 3x the summing pass. The decode on one thread is
// measured too and its ratio printed for the record: per core it costs about ten summing passes.
#include "BenchRatio.h"
#include "ProcessMemory.h"
#include "capture/WordStore.h"
#include "decode/CFrameDecoder.h"
#include "decode/CFrameReader.h"
#include "decode/Checksums.h"
#include "decode/TransactionStats.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kWords = 100'000'000;

FramingOptions Rtu9600() {
    FramingOptions o;
    o.protocol = FrameProtocol::ModbusRtu;
    o.timing = LineTiming{9600, 10};
    return o;
}

// A master polling four slaves on two lanes: reads of 1 to 8 registers, single and multiple writes, now and
// then a damaged reply, an exception or no reply at all; silences of a few milliseconds between frames.
class Traffic {
public:
    explicit Traffic(WordStore& store) : m_store(store) {}

    void Fill(std::size_t words) {
        while (m_store.size() < words) {
            Poll();
        }
        m_store.Truncate(words);
    }

private:
    void Frame(std::vector<std::uint8_t> bytes, CaptureWord direction, bool damage = false) {
        const std::uint16_t crc = Crc16Modbus(bytes);
        bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
        if (damage) {
            bytes[2] ^= 0x04;
        }
        for (const std::uint8_t b : bytes) {
            m_store.push_back(CW_DATA | direction | CW_DTR | CW_RTX | b);
        }
    }
    void Idle(std::uint32_t low, std::uint32_t high) {
        m_store.push_back(CW_IDLE | std::uniform_int_distribution<std::uint32_t>(low, high)(m_random));
    }

    void Poll() {
        const auto unit = static_cast<std::uint8_t>(1 + m_random() % 4);
        const unsigned kind = m_random() % 100;
        const auto count = static_cast<std::uint8_t>(1 + m_random() % 8);
        const auto address = static_cast<std::uint8_t>(m_random() % 200);
        std::vector<std::uint8_t> reply;
        if (kind < 70) {
            Frame({unit, 0x03, 0x00, address, 0x00, count}, CW_TXD);
            reply = {unit, 0x03, static_cast<std::uint8_t>(2 * count)};
            for (unsigned r = 0; r < 2U * count; ++r) {
                reply.push_back(static_cast<std::uint8_t>(m_random()));
            }
        } else if (kind < 85) {
            Frame({unit, 0x06, 0x00, address, 0x12, 0x34}, CW_TXD);
            reply = {unit, 0x06, 0x00, address, 0x12, 0x34};
        } else if (kind < 95) {
            std::vector<std::uint8_t> write{unit, 0x10, 0x00, address, 0x00, 2, 4, 1, 2, 3, 4};
            Frame(write, CW_TXD);
            reply = {unit, 0x10, 0x00, address, 0x00, 2};
        } else {
            Frame({unit, 0x04, 0x00, address, 0x00, count}, CW_TXD);
            reply = {unit, 0x84, 0x02};
        }
        Idle(3, 12);
        const unsigned fate = m_random() % 200;
        if (fate != 0) {
            Frame(reply, 0, fate == 1);
        }
        Idle(20, 60);
    }

    WordStore& m_store;
    std::mt19937 m_random{25};
};

const WordStore& Words() {
    static const WordStore words = [] {
        WordStore w;
        Traffic(w).Fill(kWords);
        return w;
    }();
    return words;
}

void BM_SummingPass(benchmark::State& state) {
    const WordStore& words = Words();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::size_t k = 0; k < words.ChunkCount(); ++k) {
            const auto chunk = words.Chunk(k);
            sum = std::accumulate(chunk.begin(), chunk.end(), sum);
        }
        benchmark::DoNotOptimize(sum);
    }
}

std::uint64_t g_frames = 0;
std::size_t g_decoderBytes = 0;

// Every frame and its transaction into the index; `threads` 0: the decoder's own choice.
void Decode(benchmark::State& state, unsigned threads) {
    const WordStore& words = Words();
    for (auto _ : state) {
        CFrameDecoder decoder(Rtu9600());
        if (threads != 0) {
            decoder.SetThreads(threads);
        }
        decoder.DecodeTo(words, words.size());
        g_frames = decoder.FrameCount();
        g_decoderBytes = decoder.MemoryBytes();
        benchmark::DoNotOptimize(g_frames);
    }
}

void BM_DecodeModbus(benchmark::State& state) {
    Decode(state, 0);
}

void BM_DecodeModbusOneThread(benchmark::State& state) {
    Decode(state, 1);
}

// Every frame with its times, as an export reads them.
void BM_DecodeAndTimes(benchmark::State& state) {
    const WordStore& words = Words();
    for (auto _ : state) {
        CFrameDecoder decoder(Rtu9600());
        decoder.DecodeTo(words, words.size());
        CFrameReader reader(decoder, words);
        std::uint64_t sum = 0;
        for (std::uint64_t i = 0; i < decoder.FrameCount(); ++i) {
            sum += reader.Read(i).startMicroseconds;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The transactions' statistics of every frame of a decoded capture (the decode itself not timed), with
// the four response-time figures of the totals as the table shows them.
TransactionStats g_stats;

void BM_TransactionStats(benchmark::State& state) {
    const WordStore& words = Words();
    static CFrameDecoder decoder(Rtu9600());
    decoder.DecodeTo(words, words.size());
    for (auto _ : state) {
        g_stats = ComputeTransactionStats(decoder, words);
        const ResponseTimeFigures figures = Figures(g_stats.total.times);
        benchmark::DoNotOptimize(figures);
    }
}

BENCHMARK(BM_SummingPass)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DecodeModbus)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DecodeModbusOneThread)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DecodeAndTimes)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_TransactionStats)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    (void)Words();
    ResetPeak();
    const long before = StatusKiB("VmHWM:");
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const long peak = StatusKiB("VmHWM:");
    std::printf("\n%llu frames in %zu words; the index and its decoder hold %.1f MB (%.2f bytes per frame)\n",
                static_cast<unsigned long long>(g_frames), kWords, g_decoderBytes / 1e6,
                g_frames == 0 ? 0.0 : static_cast<double>(g_decoderBytes) / static_cast<double>(g_frames));
    std::printf("peak resident: %.0f MB with the words, %.0f MB before decoding\n", peak / 1024.0,
                before / 1024.0);
    std::printf(
        "transactions: %llu requests, %llu responses, %llu timeouts in %zu rows; %zu distinct response "
        "times\n",
        static_cast<unsigned long long>(g_stats.total.requests),
        static_cast<unsigned long long>(g_stats.total.responses),
        static_cast<unsigned long long>(g_stats.total.timeouts), g_stats.rows.size(),
        g_stats.total.times.counts.size());
    BenchVerdict verdict;
    reporter.Ratio(verdict, "BM_DecodeModbus", "BM_SummingPass", 3.0);
    std::printf("for the record, one thread: BM_DecodeModbusOneThread / BM_SummingPass %.3f\n",
                reporter.Time("BM_SummingPass") > 0
                    ? reporter.Time("BM_DecodeModbusOneThread") / reporter.Time("BM_SummingPass")
                    : 0.0);
    // The statistics read every frame with its times, as BM_DecodeAndTimes does, and count what they read.
    reporter.Ratio(verdict, "BM_TransactionStats", "BM_DecodeAndTimes", 2.0);
    verdict.Ratio("peak resident of words and decode / 2 GB", static_cast<double>(peak) * 1024.0, 2e9, 1.0);
    return verdict.ExitCode();
}
