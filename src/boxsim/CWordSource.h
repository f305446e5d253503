#pragma once

#include "capture/CaptureWord.h"

#include <cstdint>

// One event on the tapped line: the word the box reports and the line time it takes before the box
// can report it (a character's length, or the idle period an idle-time word measures).
struct SimWord {
    CaptureWord word = 0;
    std::uint64_t durationNs = 0;
};

// What the simulated box has to report, in order.
class CWordSource {
public:
    CWordSource() = default;
    virtual ~CWordSource() = default;
    CWordSource(const CWordSource&) = delete;
    CWordSource& operator=(const CWordSource&) = delete;

    // False when there is nothing more to report.
    virtual bool Next(SimWord& word) = 0;
};
