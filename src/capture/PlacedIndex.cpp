#include "capture/PlacedIndex.h"

#include <algorithm>
#include <array>
#include <thread>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr std::uint32_t kIdle = 0x04000000;

// Writes firstLow + i for each of the `n` words that is not idle; the count written. Each store lands
// within the first n places of `out`, the next one overwriting it when its word was idle.
std::size_t PlaceScalar(const std::uint32_t* words, std::size_t n, std::uint32_t firstLow,
                        std::uint32_t* out) {
    std::uint32_t* const start = out;
    // Without a branch: idle words come at no pattern the processor could predict.
    for (std::size_t i = 0; i < n; ++i) {
        *out = firstLow + static_cast<std::uint32_t>(i);
        out += (words[i] & kIdle) == 0 ? 1 : 0;
    }
    return static_cast<std::size_t>(out - start);
}

#if defined(__x86_64__)
// For each set of 8 words, as a bit mask of those that are placed: the lanes that hold them, in order.
constexpr std::array<std::array<std::uint32_t, 8>, 256> MakeLanes() {
    std::array<std::array<std::uint32_t, 8>, 256> lanes{};
    for (std::uint32_t mask = 0; mask < 256; ++mask) {
        std::size_t k = 0;
        for (std::uint32_t lane = 0; lane < 8; ++lane) {
            if ((mask & (1u << lane)) != 0) {
                lanes[mask][k++] = lane;
            }
        }
    }
    return lanes;
}
alignas(32) constexpr std::array<std::array<std::uint32_t, 8>, 256> kLanes = MakeLanes();

// PlaceScalar eight words at a time: the rebuild of a large capture's rows is bound by this loop.
__attribute__((target("avx2"))) std::size_t PlaceAvx2(const std::uint32_t* words, std::size_t n,
                                                      std::uint32_t firstLow, std::uint32_t* out) {
    std::uint32_t* const start = out;
    const __m256i idle = _mm256_set1_epi32(static_cast<int>(kIdle));
    const __m256i eight = _mm256_set1_epi32(8);
    __m256i low = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(firstLow)),
                                   _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + i));
        const __m256i isIdle = _mm256_cmpeq_epi32(_mm256_and_si256(v, idle), idle);
        const auto placed = static_cast<unsigned>(~_mm256_movemask_ps(_mm256_castsi256_ps(isIdle))) & 0xFFu;
        const __m256i lanes = _mm256_load_si256(reinterpret_cast<const __m256i*>(kLanes[placed].data()));
        // All eight lanes are stored; those past the placed ones are overwritten by the next store.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permutevar8x32_epi32(low, lanes));
        out += __builtin_popcount(placed);
        low = _mm256_add_epi32(low, eight);
    }
    out += PlaceScalar(words + i, n - i, firstLow + static_cast<std::uint32_t>(i), out);
    return static_cast<std::size_t>(out - start);
}

const bool kHasAvx2 = [] {
    __builtin_cpu_init(); // this may run before the constructor that would do it
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

std::size_t Place(const std::uint32_t* words, std::size_t n, std::uint32_t firstLow, std::uint32_t* out) {
#if defined(__x86_64__)
    if (kHasAvx2) {
        return PlaceAvx2(words, n, firstLow, out);
    }
#endif
    return PlaceScalar(words, n, firstLow, out);
}

} // namespace

std::uint64_t PlacedIndex::operator[](std::uint64_t p) const {
    std::uint64_t high = m_epochs.front().high;
    if (m_epochs.size() > 1) {
        const auto it = std::upper_bound(m_epochs.begin(), m_epochs.end(), p,
                                         [](std::uint64_t v, const Epoch& e) { return v < e.firstPosition; });
        high = std::prev(it)->high;
    }
    return (high << 32) | m_low[p];
}

void PlacedIndex::AppendUnlessIdle(const std::uint32_t* words, std::size_t count, std::uint64_t firstRaw) {
    while (count > 0) {
        // Within one piece the high bits of the raw index stay the same.
        const std::uint64_t high = firstRaw >> 32;
        const std::uint64_t toNextHigh = ((high + 1) << 32) - firstRaw;
        std::size_t piece = count < toNextHigh ? count : static_cast<std::size_t>(toNextHigh);
        if (m_epochs.empty() || m_epochs.back().high != high) {
            m_epochs.push_back({m_low.size(), high});
        }
        count -= piece;
        while (piece > 0) {
            const std::span<std::uint32_t> room = m_low.Room();
            const std::size_t n = piece < room.size() ? piece : room.size();
            const std::size_t kept = Place(words, n, static_cast<std::uint32_t>(firstRaw), room.data());
            m_low.Commit(kept);
            words += n;
            firstRaw += n;
            piece -= n;
        }
    }
}

void PlacedIndex::Build(std::size_t chunks,
                        const std::function<std::span<const std::uint32_t>(std::size_t)>& chunk,
                        unsigned threads) {
    Reset();
    // Chunk k goes to lane k % lanes; lane 0 is this thread's, each other one a thread's of its own.
    const std::size_t lanes = std::max<std::size_t>(std::min<std::size_t>(threads, chunks), 1);
    const auto inLanes = [&](const std::function<void(std::size_t)>& work) {
        const auto lane = [&](std::size_t first) {
            for (std::size_t k = first; k < chunks; k += lanes) {
                work(k);
            }
        };
        std::vector<std::thread> started;
        for (std::size_t t = 1; t < lanes; ++t) {
            try {
                started.emplace_back(lane, t);
            } catch (const std::system_error&) {
                break; // the lanes no thread took are this one's
            }
        }
        for (std::size_t t = started.size() + 1; t < lanes; ++t) {
            lane(t);
        }
        lane(0);
        for (std::thread& thread : started) {
            thread.join();
        }
    };
    // Where each chunk's placed words go: the first pass counts them, the second writes them there.
    std::vector<std::uint64_t> at(chunks + 1, 0);
    inLanes([&](std::size_t k) {
        std::size_t placed = 0;
        for (const std::uint32_t word : chunk(k)) {
            placed += (word & kIdle) == 0 ? 1 : 0;
        }
        at[k + 1] = placed;
    });
    for (std::size_t k = 0; k < chunks; ++k) {
        at[k + 1] += at[k];
        const std::uint64_t high = (std::uint64_t{k} * kChunkWords) >> 32;
        if (m_epochs.empty() || m_epochs.back().high != high) {
            m_epochs.push_back({at[k], high});
        }
    }
    m_low.Resize(at[chunks]);
    // A chunk's placed words mostly lie across two chunks of the index: they are placed into a buffer of
    // the lane's, then copied.
    std::vector<std::vector<std::uint32_t>> buffers(lanes, std::vector<std::uint32_t>(kChunkWords));
    inLanes([&](std::size_t k) {
        const std::span<const std::uint32_t> words = chunk(k);
        std::uint32_t* const out = buffers[k % lanes].data();
        const std::size_t n = Place(words.data(), words.size(),
                                    static_cast<std::uint32_t>(std::uint64_t{k} * kChunkWords), out);
        m_low.CopyAt(at[k], out, n);
    });
}

void PlacedIndex::Reset() {
    m_low.Reset();
    m_epochs.clear();
}

void PlacedIndex::Truncate(std::uint64_t count) {
    m_low.Truncate(count);
    while (!m_epochs.empty() && m_epochs.back().firstPosition >= m_low.size()) {
        m_epochs.pop_back();
    }
}

void PlacedIndex::clear() {
    m_low.clear();
    m_epochs.clear();
}

std::int64_t PlacedIndex::Find(std::uint64_t raw) const {
    std::uint64_t lo = 0;
    std::uint64_t hi = size();
    while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if ((*this)[mid] < raw) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo < size() && (*this)[lo] == raw ? static_cast<std::int64_t>(lo) : -1;
}
