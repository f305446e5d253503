// The row index built on threads for a capture of more than 2^32 words: positions past 32 bits of the raw
// index keep their high bits. Reading 16 GiB of words takes seconds, so this runs with the slow tests.
#include "capture/CaptureWord.h"
#include "capture/PlacedIndex.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <vector>

namespace {

TEST(PlacedIndexPast32Bits, BuiltOnThreadsAsAppendedInTurn) {
    constexpr std::size_t kChunk = PlacedIndex::kChunkWords;
    // Chunks before 2^32 all idle but one word at the end of the last of them; after it, data only.
    constexpr std::size_t kChunks = (std::size_t{1} << 32) / kChunk + 2;
    const std::vector<std::uint32_t> idle(kChunk, CW_IDLE | 1);
    std::vector<std::uint32_t> lastBefore = idle;
    lastBefore.back() = CW_DATA | 'a';
    const std::vector<std::uint32_t> data(kChunk, CW_DATA | 'b');
    const auto chunk = [&](std::size_t k) {
        const std::vector<std::uint32_t>& words = k + 3 < kChunks    ? idle
                                                  : k + 3 == kChunks ? lastBefore
                                                                     : data;
        return std::span<const std::uint32_t>(words.data(), k + 1 == kChunks ? 7 : kChunk);
    };
    PlacedIndex built;
    built.Build(kChunks, chunk, 4);
    ASSERT_EQ(built.size(), 1 + kChunk + 7);
    const std::uint64_t firstPast = std::uint64_t{1} << 32;
    EXPECT_EQ(built[0], firstPast - 1);
    EXPECT_EQ(built[1], firstPast);
    EXPECT_EQ(built[kChunk + 7], firstPast + kChunk + 6);
    EXPECT_EQ(built.Find(firstPast + 5), 6);
}

} // namespace
