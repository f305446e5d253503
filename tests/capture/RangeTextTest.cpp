/*
 * Compares the text and the hex bytes made of a range of words with what they should be. For the
 * text, the expected value is the file that the text export writes for the same range and layout.
 * RangeText also wants the row and that row's first word, which the test counts out word by word
 * instead of asking a row layout.
 */
#include "ExportFixture.h"
#include "capture/TextExport.h"

#include <gtest/gtest.h>

namespace {

class RangeTextTest : public ExportFixture {};

constexpr CaptureWord kA = CW_DATA | CW_TXD | 0x41;
constexpr CaptureWord kB = CW_DATA | 0x42;
constexpr CaptureWord kIdle = CW_IDLE | 12;

// The text of a range is the text export of that range, whatever rows it spans and hides.
TEST_F(RangeTextTest, IsWhatTheTextExportWritesOfTheRange) {
    for (int i = 0; i < 30; ++i) {
        // Every third word is idle, starting with word 0; the others alternate by odd and even
        // index between the two directions.
        Add({i % 3 == 0 ? kIdle : (i % 2 == 0 ? kA : kB)});
    }
    const struct {
        std::int64_t cols;
        bool showIdle;
        ExportRange range;
    } cases[] = {
        {8, true, {0, 30}},   {8, true, {3, 5}},    {8, true, {6, 19}}, {8, false, {4, 25}},
        {8, false, {3, 4}},   {5, false, {10, 11}}, {1, true, {2, 7}},  {16, true, {15, 17}},
        {8, false, {27, 30}}, {8, true, {29, 30}},
    };
    for (const auto& c : cases) {
        ExportOptions options = Options(ExportFormat::Text);
        options.range = c.range;
        options.layout.cols = c.cols;
        options.layout.showIdle = c.showIdle;
        const std::string exported = Export(options);
        // The row that holds the range's first shown word, and its first word, as the rows count them.
        std::uint64_t placed = 0;
        std::uint64_t rowBegin = 0;
        std::uint64_t begin = c.range.begin;
        // With idle hidden the range starts at its first shown word. For 3..4 the only word is
        // idle, so begin reaches the end and the range is empty.
        while (begin < c.range.end && !c.showIdle && (m_words[begin] & CW_IDLE) != 0) {
            ++begin;
        }
        // Counts the shown words before the range and notes where each row starts. With 5 columns,
        // idle hidden and begin 10, the words 1, 2, 4, 5, 7 fill row 0 and 8 opens row 1, so
        // placed is 6, row 1 and rowBegin 8.
        for (std::uint64_t i = 0; i < begin; ++i) {
            if (c.showIdle || (m_words[i] & CW_IDLE) == 0) {
                if (placed % static_cast<std::uint64_t>(c.cols) == 0) {
                    rowBegin = i;
                }
                ++placed;
            }
        }
        // The rows before are exactly full, so the first shown word opens a new row itself.
        if (placed % static_cast<std::uint64_t>(c.cols) == 0) {
            rowBegin = begin;
        }
        const auto row = static_cast<std::int64_t>(placed / static_cast<std::uint64_t>(c.cols));
        EXPECT_EQ(RangeText(m_words, options.layout, m_texts, row, rowBegin, {begin, c.range.end}), exported)
            << c.cols << " " << c.showIdle << " " << c.range.begin << ".." << c.range.end;
    }
}

TEST_F(RangeTextTest, HexBytesAreTheDataBytesInArrivalOrder) {
    // The idle word and the zero word carry no data and leave no gap in the text; both directions
    // are mixed as they arrived.
    Add({kA, kIdle, kB, CW_DATA | 0x0D, CaptureWord{0}, CW_DATA | CW_TXD | 0x0A});
    std::uint64_t bytes = 0;
    EXPECT_EQ(HexBytesText(m_words, {0, 6}, &bytes), "41 42 0D 0A");
    EXPECT_EQ(bytes, 4u);
    // The range holds just the idle word, and the count is set to 0 instead of keeping the former
    // 4.
    EXPECT_EQ(HexBytesText(m_words, {1, 2}, &bytes), "");
    EXPECT_EQ(bytes, 0u);
}

} // namespace
