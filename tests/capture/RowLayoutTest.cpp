// The display rows on their own: explicit options, placing, truncating, finding a word's row.
#include "capture/CRowLayout.h"
#include "capture/WordStore.h"

#include <climits>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

constexpr CaptureWord kData = CW_DATA | 0x41;
constexpr CaptureWord kIdle = CW_IDLE | 3;

// Rows as raw indices.
std::vector<std::vector<std::uint64_t>> Rows(const CRowLayout& layout) {
    // Reads the layout back through its row accessors, so a whole layout can be compared with a
    // literal list.
    std::vector<std::vector<std::uint64_t>> rows;
    for (std::int64_t r = 0; r < layout.RowCount(); ++r) {
        rows.emplace_back();
        for (std::int64_t c = 0; c < layout.RowLength(r); ++c) {
            rows.back().push_back(layout.RawIndexAt(r, c));
        }
    }
    return rows;
}

using RowList = std::vector<std::vector<std::uint64_t>>;

// Words 1 and 3 are idle. Hiding them leaves 0, 2, 4, 5: the rows keep the index in the capture,
// not a renumbered one.
const std::vector<CaptureWord> kWords{kData, kIdle, kData, kIdle, kData, kData};

TEST(RowLayout, PlacesWhatItsOptionsSay) {
    struct Case {
        RowLayoutOptions options;
        RowList rows;
    };
    const Case cases[] = {
        {{4, true}, {{0, 1, 2, 3}, {4, 5}}},
        {{4, false}, {{0, 2, 4, 5}}},
        {{3, false}, {{0, 2, 4}, {5}}},
        {{0, true}, {{0}, {1}, {2}, {3}, {4}, {5}}}, // below 1: one word per row
        {{INT_MIN, false}, {{0}, {2}, {4}, {5}}},
    };
    for (const Case& c : cases) {
        CRowLayout layout(c.options);
        std::uint64_t placed = 0;
        for (const auto& row : c.rows) {
            placed += row.size();
        }
        // Append returns how many words it placed, not how many it was given: with idle hidden
        // that is 4 of the 6. The last argument is the raw index of the first word passed.
        EXPECT_EQ(layout.Append(kWords.data(), kWords.size(), 0), placed);
        EXPECT_EQ(layout.PlacedCount(), placed);
        EXPECT_EQ(Rows(layout), c.rows) << c.options.cols << " " << c.options.showIdle;
        // The layout reports the columns it really uses, so 0 and INT_MIN read back as at least 1.
        EXPECT_GE(layout.Options().cols, 1);
        EXPECT_EQ(layout.Options().showIdle, c.options.showIdle);
    }
}

TEST(RowLayout, RebuildTakesNewOptionsAndTruncateUndoesAnAppend) {
    WordStore words;
    words.append(kWords.data(), kWords.size());
    CRowLayout layout({4, true});
    layout.Rebuild(words, {2, false});
    EXPECT_EQ(Rows(layout), (RowList{{0, 2}, {4, 5}}));

    const std::vector<CaptureWord> more{kIdle, kData};
    // The new words have the raw indices 6 and 7. The idle one is hidden, so one is placed, and as
    // row 1 is already full, 7 gets a row of its own.
    EXPECT_EQ(layout.Append(more.data(), more.size(), 6), 1u);
    EXPECT_EQ(Rows(layout), (RowList{{0, 2}, {4, 5}, {7}}));
    // Back to the state before the append: 6 raw words, of which 4 are placed. With idle hidden
    // the two counts differ, so both are passed.
    layout.Truncate(6, 4);
    EXPECT_EQ(Rows(layout), (RowList{{0, 2}, {4, 5}}));

    layout.Rebuild(words, {4, true});
    EXPECT_EQ(Rows(layout), (RowList{{0, 1, 2, 3}, {4, 5}}));
    // Clearing drops the rows but keeps the options of the last rebuild.
    layout.Clear();
    EXPECT_EQ(layout.RowCount(), 0);
    EXPECT_EQ(layout.Options(), (RowLayoutOptions{4, true}));
}

TEST(RowLayout, FindsTheRowOfPlacedWordsOnly) {
    for (const bool showIdle : {true, false}) {
        CRowLayout layout({2, showIdle});
        layout.Append(kWords.data(), kWords.size(), 0);
        // Runs two indices past the end, which must not be found, just like a hidden idle word.
        for (std::uint64_t raw = 0; raw < kWords.size() + 2; ++raw) {
            std::int64_t row = -1;
            std::int64_t column = -1;
            const bool placed = raw < kWords.size() && (showIdle || kWords[raw] != kIdle);
            ASSERT_EQ(layout.FindRowOf(raw, &row, &column), placed) << raw << " showIdle " << showIdle;
            if (placed) {
                // The row and column found must lead back to the same word, so the two lookups are
                // inverses.
                EXPECT_EQ(layout.RawIndexAt(row, column), raw);
            }
        }
    }
}

TEST(RowLayout, OptionsFollowTheViewSettingsRules) {
    CViewSetting setting;
    // A column count below 1 becomes 1, and an IdleTime other than 0, here 2, shows the idle
    // words.
    setting.Cols = -3;
    setting.IdleTime = 2;
    EXPECT_EQ(RowLayoutOptions::Of(setting), (RowLayoutOptions{1, true}));
    setting.Cols = 8;
    setting.IdleTime = 0;
    EXPECT_EQ(RowLayoutOptions::Of(setting), (RowLayoutOptions{8, false}));
}

} // namespace
