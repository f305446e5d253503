#include "navigation/SearchCommand.h"

#include "NavFixture.h"
#include "navigation/SearchState.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> Bytes(const char* text) {
    return {text, text + std::char_traits<char>::length(text)};
}

// Rows of 4: "XABX" "ABXX" "X".
const std::vector<CaptureWord> kWords{Tx('X'), Tx('A'), Tx('B'), Tx('X'), Tx('A'),
                                      Tx('B'), Tx('X'), Tx('X'), Tx('X')};

TEST(HoldCursor, ClampsRowThenColumn) {
    TestDoc t(kWords);
    const struct {
        Cell in;
        Cell out;
    } cases[] = {
        {{-1, -1}, {0, 0}}, {{1, 2}, {1, 2}},  {{99, 0}, {2, 0}}, {{0, 99}, {0, 3}},
        {{99, 99}, {2, 0}}, {{-5, 3}, {0, 3}}, {{1, -7}, {1, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HoldCursor(t.doc, c.in), c.out) << c.in.row << "," << c.in.column;
    }
}

TEST(SearchFromCursor, MovesToTheNextHitEachTime) {
    TestDoc t(kWords);
    CountingSignal signal;
    Cell cursor{0, 0};
    const std::vector<Cell> expected{{0, 1}, {1, 0}};
    for (const Cell& hit : expected) {
        const auto jump = SearchFromCursor(t.doc, cursor, Bytes("AB"), false, signal);
        ASSERT_TRUE(jump);
        EXPECT_EQ(*jump, (CursorJump{hit, true}));
        cursor = jump->cursor;
    }
    EXPECT_EQ(signal.beeps, 0);
    const auto last = SearchFromCursor(t.doc, cursor, Bytes("AB"), false, signal);
    EXPECT_EQ(last, (CursorJump{cursor, false}));
    EXPECT_EQ(signal.beeps, 1);

    const auto back = SearchFromCursor(t.doc, cursor, Bytes("AB"), true, signal);
    EXPECT_EQ(back, (CursorJump{{0, 1}, true}));
}

TEST(SearchFromCursor, WithoutCursor) {
    TestDoc t({Tx('A'), Tx('B'), Tx('A')});
    CountingSignal signal;
    // Forward starts before the first word, so a hit there is found.
    EXPECT_EQ(SearchFromCursor(t.doc, {-1, -1}, Bytes("AB"), false, signal), (CursorJump{{0, 0}, true}));
    // Backward starts at the first word of row 0: nothing lies before it. The held cursor stays.
    EXPECT_EQ(SearchFromCursor(t.doc, {-1, -1}, Bytes("AB"), true, signal), (CursorJump{{0, 0}, false}));
    EXPECT_EQ(signal.beeps, 1);
    EXPECT_EQ(SearchFromCursor(t.doc, {-1, -1}, Bytes("Z"), false, signal), (CursorJump{{0, 0}, false}));
    EXPECT_EQ(signal.beeps, 2);
}

TEST(SearchFromCursor, EmptyDocumentBeepsEmptyPatternDoesNothing) {
    TestDoc empty({});
    CountingSignal signal;
    EXPECT_EQ(SearchFromCursor(empty.doc, {-1, -1}, Bytes("A"), false, signal), std::nullopt);
    EXPECT_EQ(signal.beeps, 1);
    TestDoc filled({Tx('A')});
    EXPECT_EQ(SearchFromCursor(filled.doc, {-1, -1}, {}, false, signal), std::nullopt);
    EXPECT_EQ(signal.beeps, 1);
}

TEST(SearchFromCursor, HitMapsToItsRowWhileIdleTimesHide) {
    TestDoc t({Idle(), Tx('X'), Idle(), Tx('X'), Idle(), Tx('A'), Idle(), Tx('B')}, 2, false);
    CountingSignal signal;
    EXPECT_EQ(SearchFromCursor(t.doc, {0, 0}, Bytes("AB"), false, signal), (CursorJump{{1, 0}, true}));
}

class RememberedSearch : public testing::Test {
protected:
    void TearDown() override {
        g_searchText.clear();
        g_searchMode = SearchMode::Text;
    }
};

TEST_F(RememberedSearch, BuildPatternByMode) {
    const struct {
        QString text;
        SearchMode mode;
        std::vector<std::uint8_t> pattern;
    } cases[] = {
        {"AB", SearchMode::Text, {0x41, 0x42}},
        {QString::fromUtf16(u"\uFF71"), SearchMode::Text, {0x71}}, // half-width katakana: low byte only
        {QString::fromUtf16(u"\u00E9x"), SearchMode::Text, {0xE9, 0x78}},
        {"0", SearchMode::Decimal, {0}},
        {"255", SearchMode::Decimal, {255}},
        {"65", SearchMode::Decimal, {65}},
        {"ff", SearchMode::Hexadecimal, {0xFF}},
        {"FF", SearchMode::Hexadecimal, {0xFF}},
        {"0a", SearchMode::Hexadecimal, {0x0A}},
        {"zz", SearchMode::Hexadecimal, {0}},
        {"AB", SearchMode::None, {}},
        {"", SearchMode::Text, {}},
        {"", SearchMode::Decimal, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildPattern(c.text, c.mode), c.pattern) << c.text.toStdString();
    }
}

TEST_F(RememberedSearch, StartsEmptyInTextMode) {
    // Seen from a fresh start of the program, whatever the tests run before this one remembered: the
    // "threadsafe" style runs the statement in a newly started copy of the test program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(g_searchText.isEmpty() && g_searchMode == SearchMode::Text ? 0 : 1),
                testing::ExitedWithCode(0), "");
}

TEST_F(RememberedSearch, RunSearchUsesTheRememberedRequest) {
    TestDoc t({Tx('X'), Rx(static_cast<char>(0xFF)), Tx('A'), Tx('B')});
    CountingSignal signal;
    g_searchText = "AB";
    EXPECT_EQ(RunSearch(t.doc, {-1, -1}, false, signal), (CursorJump{{0, 2}, true}));
    g_searchMode = SearchMode::Hexadecimal;
    g_searchText = "FF";
    EXPECT_EQ(RunSearch(t.doc, {-1, -1}, false, signal), (CursorJump{{0, 1}, true}));
    EXPECT_EQ(signal.beeps, 0);

    for (const auto& [text, mode] :
         {std::pair<QString, SearchMode>{"", SearchMode::Text}, {"AB", SearchMode::None}}) {
        g_searchText = text;
        g_searchMode = mode;
        EXPECT_EQ(RunSearch(t.doc, {0, 3}, false, signal), std::nullopt);
    }
    EXPECT_EQ(signal.beeps, 0);
}

} // namespace
