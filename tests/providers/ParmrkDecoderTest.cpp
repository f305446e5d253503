// PARMRK's byte stuffing undone.
#include "providers/serial/CParmrkDecoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAreArray;

// Sequences as a port with PARMRK hands them over (recorded from the line discipline's rules).
TEST(ParmrkDecoder, UndoesTheByteStuffing) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::vector<std::pair<int, bool>> expected; // value, marked
    };
    const Case cases[] = {
        {"plain", {0x41, 0x00, 0x7F}, {{0x41, false}, {0x00, false}, {0x7F, false}}},
        {"escaped 0xFF", {0xFF, 0xFF, 0x42}, {{0xFF, false}, {0x42, false}}},
        {"parity or framing error", {0x41, 0xFF, 0x00, 0x55}, {{0x41, false}, {0x55, true}}},
        {"marked 0xFF", {0xFF, 0x00, 0xFF}, {{0xFF, true}}},
        {"break", {0xFF, 0x00, 0x00, 0x0D}, {{0x00, true}, {0x0D, false}}},
        {"0xFF before a byte it cannot escape", {0xFF, 0x41}, {{0xFF, false}, {0x41, false}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, bool>> whole;
        CParmrkDecoder decoder;
        std::vector<ReceivedByte> out;
        decoder.Feed(c.bytes, out);
        for (const ReceivedByte& b : out) {
            whole.emplace_back(b.value, b.marked);
        }
        EXPECT_THAT(whole, ElementsAreArray(c.expected)) << c.name;

        // The same bytes one read at a time: a sequence split over reads decodes the same.
        CParmrkDecoder split;
        std::vector<ReceivedByte> pieces;
        for (const std::uint8_t byte : c.bytes) {
            split.Feed(std::span(&byte, 1), pieces);
        }
        std::vector<std::pair<int, bool>> fromPieces;
        for (const ReceivedByte& b : pieces) {
            fromPieces.emplace_back(b.value, b.marked);
        }
        EXPECT_EQ(fromPieces, whole) << c.name;
    }
    // Input thrown away between reads takes a half sequence with it.
    CParmrkDecoder decoder;
    std::vector<ReceivedByte> out;
    const std::uint8_t start[] = {0xFF, 0x00};
    const std::uint8_t after[] = {0x41};
    decoder.Feed(start, out);
    decoder.Reset();
    decoder.Feed(after, out);
    ASSERT_EQ(out.size(), 1U);
    EXPECT_FALSE(out[0].marked);
}

} // namespace
