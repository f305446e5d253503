/*
 * Checks comments kept by word number in their text form, first as strings and then as a file
 * beside a capture. Formatting and parsing are compared with literal text, which fixes the escapes
 * and what a reader drops. The file tests then save and load through a temporary directory,
 * relying on the same format for the bytes on disk.
 */
#include "capture/MarkNotes.h"

#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Binary mode keeps the bytes as they are, so the result can be compared exactly with
// FormatMarkNotes.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MarkNotesTest, WritesOneLinePerCommentWithItsSpecialCharactersEscaped) {
    // The numbers are given out of order and 7 has an empty comment: the text comes out sorted by
    // number and without 7.
    const MarkNotes notes{{0, "start"}, {1234, "a\tb\\c\r\nd"}, {7, ""}, {99, "電文 2"}};
    EXPECT_EQ(FormatMarkNotes(notes), "# Vantrel marks: word number (from 0), a tab, the comment\n"
                                      "0\tstart\n"
                                      "99\t電文 2\n"
                                      "1234\ta\\tb\\\\c\\r\\nd\n");
    // An empty comment is not written, so the way back yields every note but 7.
    MarkNotes withoutEmpty = notes;
    withoutEmpty.erase(7);
    EXPECT_EQ(ParseMarkNotes(FormatMarkNotes(notes)), withoutEmpty);
}

TEST(MarkNotesTest, ReadingSkipsWhatItCannotRead) {
    // Numbers must be plain digits up to the tab, so "12 " with a blank is dropped, as is one too
    // large to hold. The first of two lines for word 4 wins, and only the first tab of a line
    // separates.
    const struct {
        const char* text;
        MarkNotes expected;
    } cases[] = {
        {"", {}},
        {"# comment\n\n5\tfive\n", {{5, "five"}}},
        {"5\tfive\r\n6\tsix", {{5, "five"}, {6, "six"}}},
        {"x\tnot a number\n-1\tnegative\n\tno number\n12 \tblank\n3\n", {}},
        {"99999999999999999999999\ttoo big\n", {}},
        {"4\tfirst\n4\tsecond\n", {{4, "first"}}},
        {"8\tends in a backslash\\\n9\tunknown \\q escape\n",
         {{8, "ends in a backslash\\"}, {9, "unknown q escape"}}},
        {"2\tone\ttab inside\n", {{2, "one\ttab inside"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseMarkNotes(c.text), c.expected) << c.text;
    }
}

TEST(MarkNotesTest, SavedBesideTheCaptureAndGoneWithTheLastComment) {
    TempDir dir;
    const std::string capture = dir / "run1.vtr";
    EXPECT_EQ(MarkNotesPath(capture), capture + ".marks");
    EXPECT_TRUE(LoadMarkNotes(capture).empty()); // no file, no notes

    const MarkNotes notes{{3, "three"}, {40, "forty"}};
    ASSERT_TRUE(SaveMarkNotes(capture, notes).ok);
    EXPECT_EQ(LoadMarkNotes(capture), notes);
    EXPECT_EQ(ReadAll(capture + ".marks"), FormatMarkNotes(notes));

    // A map whose only comment is empty counts as no comments, so the file is removed rather than
    // written with just its heading.
    ASSERT_TRUE(SaveMarkNotes(capture, {{3, ""}}).ok);
    EXPECT_FALSE(std::filesystem::exists(capture + ".marks"));
    EXPECT_TRUE(SaveMarkNotes(capture, {}).ok); // nothing to remove is no error
}

TEST(MarkNotesTest, ASaveThatFailsLeavesTheFormerFile) {
    TempDir dir;
    const std::string capture = dir / "run1.vtr";
    ASSERT_TRUE(SaveMarkNotes(capture, {{1, "one"}}).ok);
    // The directory "missing" does not exist, so this save has nowhere to write and must report
    // it.
    const std::string inside = dir / "missing/run1.vtr";
    EXPECT_FALSE(SaveMarkNotes(inside, {{1, "one"}}).ok);
    EXPECT_EQ(LoadMarkNotes(capture), (MarkNotes{{1, "one"}}));
}

} // namespace
