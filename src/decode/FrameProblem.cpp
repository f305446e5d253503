/*
 * Turns problem bits into their names for status words and lists, from one table in which entry i
 * names bit i.
 */
#include "decode/FrameProblem.h"

namespace {

// Bit order is priority order: the first problem names the status.
constexpr const char* kNames[kFrameProblemCount] = {"open", "flag",     "long",    "noise",
                                                    "cut",  "short",    "format",  "crc",
                                                    "gap",  "function", "timeout", "no_request"};

} // namespace

// Expects a single bit: zero or a combination of bits equals none of them and gives "ok".
const char* FrameProblemName(FrameProblem problem) {
    for (unsigned i = 0; i < kFrameProblemCount; ++i) {
        if (problem == (1U << i)) {
            return kNames[i];
        }
    }
    return "ok";
}

const char* FrameStatusName(std::uint16_t problems) {
    // Bits above the mask have no name and would index past the table.
    problems &= kFrameProblemMask;
    if (problems == 0) {
        return "ok";
    }
    // Counts the zeros below the lowest set bit, which is undefined for 0, hence the test above.
    // For 0x180 (bits 7 and 8) it gives 7, "crc".
    return kNames[__builtin_ctz(problems)];
}

std::string FrameProblemList(std::uint16_t problems) {
    problems &= kFrameProblemMask;
    if (problems == 0) {
        return "ok";
    }
    std::string list;
    for (unsigned i = 0; i < kFrameProblemCount; ++i) {
        if ((problems & (1U << i)) != 0) {
            if (!list.empty()) {
                list += '+';
            }
            list += kNames[i];
        }
    }
    return list;
}
