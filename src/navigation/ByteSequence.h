#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Which data words a byte sequence is looked for in: the bytes of one direction, read in arrival order.
// Either looks in both directions, each on its own: a hit never mixes them.
enum class SequenceLane { Txd, Rxd, Either };

// What the extended find looks for. A hit is `bytes` carried by consecutive data words of one direction:
// idle-time words and the other direction's data words between them are passed over, as a full-duplex
// line interleaves the two. With `ignoreCase`, the letters A-Z and a-z match either case.
struct ByteSequence {
    std::vector<std::uint8_t> bytes;
    SequenceLane lane = SequenceLane::Either;
    bool ignoreCase = false;

    friend bool operator==(const ByteSequence&, const ByteSequence&) = default;
};

// The longest sequence the find takes.
inline constexpr std::size_t kMostSequenceBytes = 256;

// One hit: the raw indices of its first and last byte and its direction. The hit's bytes are the data
// words of that direction in [first, last].
struct SequenceHit {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    bool txd = false;

    friend bool operator==(const SequenceHit&, const SequenceHit&) = default;
};
