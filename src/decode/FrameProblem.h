#pragma once

#include <cstdint>
#include <string>

// What can be wrong with a frame, one bit each; a frame without any is "ok". A frame may have several;
// its status word is the first of them in the order of kFrameProblemOrder.
enum FrameProblem : std::uint16_t {
    kProblemOpen = 1U << 0,      // the capture ends inside the frame: it may grow when more words come
    kProblemFlag = 1U << 1,      // a byte with a parity (P) or framing (F) flag inside
    kProblemLong = 1U << 2,      // longer than the protocol allows: cut at its limit
    kProblemNoise = 1U << 3,     // bytes outside any frame (before a start character)
    kProblemCut = 1U << 4,       // ended before its terminator: change of direction or a new start
    kProblemShort = 1U << 5,     // fewer bytes than the protocol or its function code needs
    kProblemFormat = 1U << 6,    // characters the format does not allow, or no check sum field
    kProblemCrc = 1U << 7,       // the check sum (CRC-16, LRC or XOR) does not match
    kProblemGap = 1U << 8,       // a pause inside the frame longer than the protocol allows
    kProblemFunction = 1U << 9,  // a function code the decoder does not know
    kProblemTimeout = 1U << 10,  // a request that got no answer before the next request
    kProblemNoRequest = 1U << 11 // a response without a request before it
};
inline constexpr unsigned kFrameProblemCount = 12;
inline constexpr std::uint16_t kFrameProblemMask = (1U << kFrameProblemCount) - 1;

// The status word of a frame: "ok", or the name of its first problem ("open", "flag", "long", "noise",
// "cut", "short", "format", "crc", "gap", "function", "timeout", "no_request").
[[nodiscard]] const char* FrameStatusName(std::uint16_t problems);
// The name of one problem bit.
[[nodiscard]] const char* FrameProblemName(FrameProblem problem);
// All problems' names joined by '+' ("crc+gap"), or "ok".
[[nodiscard]] std::string FrameProblemList(std::uint16_t problems);
