#pragma once

#include <cstdint>

// A small generator whose sequence depends only on the seed, on every platform and library.
class SimRandom {
public:
    explicit SimRandom(std::uint64_t seed) : m_state(seed) {}

    [[nodiscard]] std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [low, high].
    [[nodiscard]] std::uint64_t Range(std::uint64_t low, std::uint64_t high) {
        return low + Next() % (high - low + 1);
    }
    // True once in `odds` calls on average.
    [[nodiscard]] bool OneIn(std::uint64_t odds) { return Next() % odds == 0; }

private:
    std::uint64_t m_state;
};
