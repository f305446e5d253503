/*
 * Checks the counts kept per block of capture words, and the coarser levels above them, against a
 * plain walk over the same words. MixedWords makes repeatable captures, StoreOf puts them into a
 * chunked store, and PlainCount gives the reference that CWordSummaries must reproduce. The
 * summaries have to be built up to the end of the store before they are queried, in one call or in
 * slices. A separate test uses a short handwritten capture to check which raw words a range of
 * display rows covers.
 */
#include "capture/CRowLayout.h"
#include "capture/WordStore.h"
#include "decode/overview/CWordSummaries.h"
#include "decode/overview/RowSpans.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A capture of every kind of word: bytes both ways with flags, idle-time words, words of no kind, marks
// and control lines that change now and then.
std::vector<CaptureWord> MixedWords(std::size_t count, std::uint32_t seed = 1) {
    std::vector<CaptureWord> words;
    words.reserve(count);
    std::uint32_t x = seed;
    CaptureWord lines = CW_CTS;
    for (std::size_t i = 0; i < count; ++i) {
        // A linear congruential generator, taken modulo 2^32 by unsigned wrap-around, so a seed
        // gives the same words everywhere.
        x = x * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, the lowest three every eight steps.
        // Without the shift the kinds of word chosen by r % 8 would come in a fixed cycle.
        const std::uint32_t r = x >> 8;
        CaptureWord w = 0;
        switch (r % 8) {
        case 0:
            w = CW_IDLE | (r & 0xFFFF);
            break;
        case 1:
            w = r & 0x00C0FFFF; // no kind, stray bits
            break;
        default:
            w = CW_DATA | (r & CW_BYTE_MASK) | ((r & 0x100) != 0 ? CW_TXD : 0);
            if (r % 53 == 0) {
                w |= CW_P;
            }
            if (r % 59 == 0) {
                w |= CW_F;
            }
            if (r % 97 == 0) {
                // Flips one of the five lines and keeps it for the following data words, so each
                // flip is a single change and not a pulse.
                lines ^= kControlLines[(r >> 12) % 5].mask;
            }
            w |= lines;
            break;
        }
        // Outside the switch, so that idle words and words of no kind can be marked as well.
        if (r % 211 == 0) {
            w |= CW_MARK;
        }
        words.push_back(w);
    }
    return words;
}

// The plain count the summaries must agree with: every word of [first, last), the line bits carried from
// the last data word before `first`.
OverviewCounts PlainCount(const std::vector<CaptureWord>& words, std::uint64_t first, std::uint64_t last) {
    // Until a data word is seen there is nothing to compare with, so the first data word of a
    // capture counts as no change.
    CaptureWord lines = kNoLines;
    // Walks from the very start, since the last data word before `first` can be any distance back.
    for (std::uint64_t i = 0; i < first; ++i) {
        if (IsDataWord(words[i])) {
            lines = words[i] & CW_LINE_MASK;
        }
    }
    OverviewCounts counts;
    for (std::uint64_t i = first; i < last; ++i) {
        const CaptureWord w = words[i];
        ++counts.words;
        if ((w & CW_MARK) != 0) {
            ++counts.marks;
        }
        if ((w & CW_DATA) != 0) {
            const int d = (w & CW_TXD) != 0 ? 1 : 0;
            ++counts.bytes[d];
            counts.parity[d] += (w & CW_P) != 0 ? 1 : 0;
            counts.framing[d] += (w & CW_F) != 0 ? 1 : 0;
            // A break is a framing error on a zero byte, so it counts in both `framing` and
            // `breaks`.
            counts.breaks[d] += (w & CW_F) != 0 && (w & CW_BYTE_MASK) == 0 ? 1 : 0;
            if (lines != kNoLines) {
                for (std::size_t l = 0; l < 5; ++l) {
                    // The XOR leaves a bit set where a line differs. If two lines change in one
                    // word, both counters go up.
                    if (((w ^ lines) & kControlLines[l].mask) != 0) {
                        ++counts.lineChanges[l];
                    }
                }
            }
            // Updated only for data words. Stray line bits in a word of no kind must not look like
            // a change.
            lines = w & CW_LINE_MASK;
        } else if ((w & CW_IDLE) != 0) {
            ++counts.idleWords;
        }
    }
    return counts;
}

WordStore StoreOf(const std::vector<CaptureWord>& words) {
    WordStore store;
    store.append(words.data(), words.size());
    return store;
}

TEST(OverviewSummariesTest, RangesAgreeWithAPlainCount) {
    constexpr std::uint64_t B = CWordSummaries::kBlockWords;
    constexpr std::uint64_t C = WordStore::kChunkSize;
    // Past one chunk, so that blocks and levels cross a chunk boundary, with a partial last block.
    const std::vector<CaptureWord> words = MixedWords(C + 3 * B + 77);
    const WordStore store = StoreOf(words);
    CWordSummaries summaries;
    EXPECT_TRUE(summaries.BuildSome(store, store.size()));
    const std::uint64_t n = words.size();
    // The ranges start and end on, just before and just after the borders of blocks, chunks and
    // sixteen-block groups, where partial blocks at the ends must be joined to whole entries
    // between them. One range is empty.
    const struct {
        std::uint64_t first, last;
    } ranges[] = {
        {0, n},
        {0, 1},
        {0, B},
        {B - 1, B + 1},
        {5, 17 * B + 3},
        {C - 1, C + 1},
        {C - B - 5, C + 2 * B + 9},
        {B * 16, B * 256},
        {n - 80, n},
        {n - 1, n},
        {123, 123},
        {B * 16 - 1, B * 16 * 16 + 1},
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.first << ".." << r.last);
        EXPECT_EQ(summaries.Exact(store, r.first, r.last), PlainCount(words, r.first, r.last));
    }
    // Whole blocks: the blocks touched by a range.
    EXPECT_EQ(summaries.Blocks(B + 1, 3 * B - 1), PlainCount(words, B, 3 * B));
    EXPECT_EQ(summaries.Blocks(0, n), PlainCount(words, 0, n));
    EXPECT_EQ(summaries.Blocks(n, n + 5), OverviewCounts{});
    // Each level sums the one below.
    for (std::size_t k = 1; k < CWordSummaries::kLevels; ++k) {
        // Sixteen entries make one of the next level, and a rest makes one more: 33 entries give
        // (33 + 15) / 16 = 3.
        EXPECT_EQ(summaries.LevelSize(k), (summaries.LevelSize(k - 1) + 15) / 16) << k;
    }
    // The memory reserved for all levels may be at most one percent of the size of the words
    // themselves.
    EXPECT_LE(summaries.CapacityBytes(), n * sizeof(CaptureWord) / 100);
}

TEST(OverviewSummariesTest, SlicesAndAGrowingCaptureGiveTheSameCounts) {
    constexpr std::uint64_t B = CWordSummaries::kBlockWords;
    const std::vector<CaptureWord> all = MixedWords(40 * B + 999, 7);
    WordStore store;
    CWordSummaries summaries;
    // Appended in uneven batches as the monitor delivers them, each counted before the next arrives.
    std::size_t at = 0;
    std::size_t batch = 1;
    while (at < all.size()) {
        const std::size_t count = std::min(batch, all.size() - at);
        store.append(all.data() + at, count);
        at += count;
        // Returns false while words are left to count, at 1000 a call. The loop ends when the
        // summaries have caught up with the store.
        while (!summaries.BuildSome(store, 1000)) {
        }
        EXPECT_EQ(summaries.Built(), at);
        // Batches of 1, 4, 13, 40 and so on end inside blocks, so a partly filled block has to be
        // continued later without losing or repeating words.
        batch = batch * 3 + 1;
    }
    EXPECT_EQ(summaries.Exact(store, 0, at), PlainCount(all, 0, at));
    EXPECT_EQ(summaries.Exact(store, 3 * B + 1, 20 * B + 5), PlainCount(all, 3 * B + 1, 20 * B + 5));

    CWordSummaries once;
    EXPECT_TRUE(once.BuildSome(store, store.size()));
    for (std::size_t k = 0; k < CWordSummaries::kLevels; ++k) {
        // The sizes must agree before the entries are indexed. Comparing every entry also finds an
        // error that happens to cancel out in a total.
        ASSERT_EQ(once.LevelSize(k), summaries.LevelSize(k));
        for (std::size_t i = 0; i < once.LevelSize(k); ++i) {
            ASSERT_EQ(once.Entry(k, i), summaries.Entry(k, i)) << k << " " << i;
        }
    }
    summaries.Reset();
    EXPECT_EQ(summaries.Built(), 0U);
    EXPECT_EQ(summaries.Blocks(0, at), OverviewCounts{});
}

TEST(OverviewSummariesTest, DisplayRowsMapToTheirRawWords) {
    // Rows of 4: with idle times hidden the idle-time words between rows belong to the later row.
    const std::vector<CaptureWord> words{
        CW_DATA | 1, CW_DATA | 2, CW_IDLE | 5, CW_DATA | 3, CW_DATA | 4, CW_IDLE | 9,
        CW_IDLE | 9, CW_DATA | 5, CW_DATA | 6, CW_DATA | 7, CW_DATA | 8, CW_DATA | 9,
    };
    const WordStore store = StoreOf(words);
    const std::uint64_t n = words.size();
    // With idle words shown, row 1 is simply words 4 to 7. With them hidden, row 0 holds the words
    // 0, 1, 3 and 4 and row 1 starts at word 7, so the span {0, 7} takes in the idle words 5 and
    // 6. Rows past the end give {n, n}, and a reversed range gives an empty span at the start of
    // its first row.
    const struct {
        bool showIdle;
        std::int64_t rowFirst, rowLast;
        RawSpan expected;
    } cases[] = {
        {true, 0, 1, {0, 4}},   {true, 1, 2, {4, 8}},   {true, 2, 3, {8, n}},    {true, 0, 3, {0, n}},
        {true, 3, 9, {n, n}},   {true, 1, 1, {4, 4}},   {false, 0, 1, {0, 7}},   {false, 1, 2, {7, 11}},
        {false, 2, 3, {11, n}}, {false, 0, 2, {0, 11}}, {false, 2, 1, {11, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.showIdle << " " << c.rowFirst << ".." << c.rowLast);
        CRowLayout layout;
        layout.Rebuild(store, {4, c.showIdle});
        EXPECT_EQ(RawSpanOfRows(layout, c.rowFirst, c.rowLast, n), c.expected);
    }
}

} // namespace
