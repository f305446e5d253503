#pragma once

#include "capture/ChunkedArray.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Raw indices of the words placed in display rows, in increasing order. Each entry keeps the low 32
// bits; the high bits change rarely (every 2^32 raw words) and are kept once per change, so an entry
// costs 4 bytes while indices stay 64-bit.
class PlacedIndex {
public:
    [[nodiscard]] std::uint64_t size() const { return m_low.size(); }
    [[nodiscard]] std::uint64_t operator[](std::uint64_t p) const;
    // Appends the raw indices firstRaw, firstRaw + 1, ... of the `count` words that are not idle-time words.
    void AppendUnlessIdle(const std::uint32_t* words, std::size_t count, std::uint64_t firstRaw);
    // The index, from scratch, of the words of `chunks` chunks from raw index 0: chunk(k) gives chunk k's
    // words, kChunkWords of them in each but the last. The same as AppendUnlessIdle for each in turn,
    // on up to `threads` threads: for a large capture the rebuild is bound by the memory the index fills.
    static constexpr std::size_t kChunkWords = ChunkedArray<std::uint32_t>::kChunkSize;
    void Build(std::size_t chunks, const std::function<std::span<const std::uint32_t>(std::size_t)>& chunk,
               unsigned threads);
    void clear();
    // Drops the positions from `count` on.
    void Truncate(std::uint64_t count);
    // Empties the index but keeps its storage, for a rebuild of the same capture.
    void Reset();
    // The position of raw index `raw`, or -1 when it is not placed.
    [[nodiscard]] std::int64_t Find(std::uint64_t raw) const;
    [[nodiscard]] std::size_t CapacityBytes() const { return m_low.CapacityBytes(); }

private:
    struct Epoch {
        std::uint64_t firstPosition;
        std::uint64_t high;
    };
    ChunkedArray<std::uint32_t> m_low;
    std::vector<Epoch> m_epochs;
};
