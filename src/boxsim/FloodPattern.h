#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The bytes the flooding box repeats: data words of both directions with an idle-time word now and
// then, most significant byte first, a whole number of words.
[[nodiscard]] std::vector<std::uint8_t> MakeFloodPattern(std::uint64_t seed, std::size_t words);
