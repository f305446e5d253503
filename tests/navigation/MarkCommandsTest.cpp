#include "navigation/MarkCommands.h"

#include "NavFixture.h"

#include <gtest/gtest.h>

namespace {

std::vector<CaptureWord> DataWords(std::size_t count) {
    std::vector<CaptureWord> words;
    for (std::size_t i = 0; i < count; ++i) {
        words.push_back(Tx(static_cast<char>('a' + i % 26)) | CW_P | CW_CTS);
    }
    return words;
}

void Mark(TestDoc& t, Cell at) {
    ASSERT_TRUE(ToggleMarkAtCursor(t.doc, at));
}

TEST(ToggleMarkAtCursor, RestoresTheExactWordAndSetsModified) {
    TestDoc t(DataWords(6));
    t.doc.SetModifiedFlag(false);
    const CaptureWord before = t.doc.WordAt(1, 1);
    Mark(t, {1, 1});
    EXPECT_EQ(t.doc.WordAt(1, 1), WithMark(before));
    EXPECT_EQ(t.doc.RawWord(5), WithMark(before));
    EXPECT_TRUE(t.doc.IsModified());
    Mark(t, {1, 1});
    EXPECT_EQ(t.doc.RawWord(5), before);
}

TEST(ToggleMarkAtCursor, NothingWithoutCursorOrOutsideTheRows) {
    TestDoc t(DataWords(6));
    t.doc.SetModifiedFlag(false);
    for (const Cell at : {Cell{-1, -1}, Cell{0, -1}, Cell{-1, 0}, Cell{1, 2}, Cell{2, 0}}) {
        EXPECT_FALSE(ToggleMarkAtCursor(t.doc, at));
    }
    EXPECT_FALSE(t.doc.IsModified());
}

struct MarkCase {
    const char* name;
    Cell cursor;
    std::optional<Cell> found;
    int beeps;
};

// 16 columns, 35 words: rows of 16, 16 and 3; marks on (0,0), (0,9) and (1,15).
class MarkJumps : public testing::Test {
protected:
    MarkJumps() : t(DataWords(35), 16) {
        for (const Cell at : {Cell{0, 0}, Cell{0, 9}, Cell{1, 15}}) {
            t.doc.ToggleMark(at.row, at.column);
        }
    }
    void Check(bool next, const MarkCase& c) {
        CountingSignal signal;
        const auto jump = next ? NextMark(t.doc, c.cursor, signal) : PrevMark(t.doc, c.cursor, signal);
        EXPECT_EQ(jump.has_value(), c.found.has_value()) << c.name;
        if (jump && c.found) {
            EXPECT_EQ(*jump, (CursorJump{*c.found, true})) << c.name;
        }
        EXPECT_EQ(signal.beeps, c.beeps) << c.name;
    }
    TestDoc t;
};

TEST_F(MarkJumps, Next) {
    const MarkCase cases[] = {
        {"no cursor finds the very first word", {-1, -1}, Cell{0, 0}, 0},
        {"from a mark to the next", {0, 0}, Cell{0, 9}, 0},
        {"from the end of a row into the next", {0, 15}, Cell{1, 15}, 0},
        {"row past the end counts as row 0", {7, 3}, Cell{0, 9}, 0},
        {"after the last mark: no wrap", {1, 15}, std::nullopt, 1},
        {"last word of the last row", {2, 2}, std::nullopt, 1},
    };
    for (const MarkCase& c : cases) {
        Check(true, c);
    }
}

TEST_F(MarkJumps, Prev) {
    const MarkCase cases[] = {
        {"no cursor only beeps", {-1, -1}, std::nullopt, 1},
        {"first word of row 0: nothing, no beep", {0, 0}, std::nullopt, 0},
        {"first word of the last row reaches word 15 above", {2, 0}, Cell{1, 15}, 0},
        {"from inside a row", {1, 3}, Cell{0, 9}, 0},
        {"cursor on a mark is passed", {0, 9}, Cell{0, 0}, 0},
        {"word after the first mark", {0, 1}, Cell{0, 0}, 0},
        {"row past the end scans from the last word", {9, 0}, Cell{1, 15}, 0},
    };
    for (const MarkCase& c : cases) {
        Check(false, c);
    }
    t.doc.ToggleMark(0, 0);
    Check(false, {"nothing before: no wrap, beep", {0, 5}, std::nullopt, 1});
}

TEST(MarkJumpsEmpty, NothingAtAllWithoutRows) {
    TestDoc t({});
    CountingSignal signal;
    EXPECT_EQ(NextMark(t.doc, {-1, -1}, signal), std::nullopt);
    EXPECT_EQ(PrevMark(t.doc, {-1, -2}, signal), std::nullopt);
    EXPECT_EQ(signal.beeps, 0);
}

TEST(MarkLayout, HiddenIdleWordsKeepTheirMarksAndAreSkipped) {
    TestDoc t({Tx('a'), Idle(), Tx('b'), Tx('c')}, 4, true);
    Mark(t, {0, 1});
    t.Relayout(4, false);
    CountingSignal signal;
    EXPECT_EQ(NextMark(t.doc, {-1, -1}, signal), std::nullopt);
    EXPECT_EQ(PrevMark(t.doc, {0, 2}, signal), std::nullopt);
    EXPECT_EQ(signal.beeps, 2);

    Mark(t, {0, 2}); // raw 3
    t.doc.ClearAllMarks();
    EXPECT_TRUE(IsMarked(t.doc.RawWord(1)));
    EXPECT_FALSE(IsMarked(t.doc.RawWord(3)));

    t.Relayout(4, true);
    EXPECT_EQ(NextMark(t.doc, {-1, -1}, signal), (CursorJump{{0, 1}, true}));
}

TEST(MarkLayout, MarksStayOnTheirWordsWhenColumnsChange) {
    TestDoc t(DataWords(40), 16);
    Mark(t, {0, 10});
    Mark(t, {2, 3}); // raw 35
    t.Relayout(8, true);
    CountingSignal signal;
    EXPECT_EQ(NextMark(t.doc, {-1, -1}, signal), (CursorJump{{1, 2}, true}));
    EXPECT_EQ(NextMark(t.doc, {1, 2}, signal), (CursorJump{{4, 3}, true}));
    t.doc.SetModifiedFlag(false);
    t.doc.ClearAllMarks();
    EXPECT_FALSE(t.doc.IsModified());
    EXPECT_EQ(NextMark(t.doc, {-1, -1}, signal), std::nullopt);
}

} // namespace
