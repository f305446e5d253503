#pragma once

#include "capture/CaptureFile.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The comments the user gave marked words, kept beside a capture file in NAME.vtr.marks so that the
// capture's own format stays raw words. A text file in UTF-8:
//
//   # Vantrel marks
//   1234<TAB>start of the second telegram
//
// one line per comment: the word number (the raw index, from 0, in decimal), a tab, the comment with
// backslash, tab, carriage return and line feed written as \\, \t, \r and \n. Empty lines and lines
// starting with # are skipped, and so are lines that cannot be read (a number that is none, a repeated
// number: the first one counts).
using MarkNotes = std::map<std::uint64_t, std::string>;

// NAME.vtr.marks beside the capture file `capturePath`.
[[nodiscard]] std::string MarkNotesPath(const std::string& capturePath);

[[nodiscard]] std::string FormatMarkNotes(const MarkNotes& notes);
[[nodiscard]] MarkNotes ParseMarkNotes(std::string_view text);

// Reads the notes of `capturePath`; no file is no notes. A file larger than kMostMarkNotesBytes is not
// read.
[[nodiscard]] MarkNotes LoadMarkNotes(const std::string& capturePath);
inline constexpr std::size_t kMostMarkNotesBytes = std::size_t{256} << 20;
// Writes the notes of `capturePath` atomically; with no notes the file goes (a missing one is no error).
[[nodiscard]] FileResult SaveMarkNotes(const std::string& capturePath, const MarkNotes& notes);
