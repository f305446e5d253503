#pragma once

#include "boxsim/CWordSource.h"
#include "boxsim/LineFormat.h"

#include <cstdint>
#include <deque>

// The words of a scripted line, in the order the box reports them and with the line time each takes.
// The box measures pauses in whole milliseconds and reports none below 1 ms: a pause becomes an
// idle-time word of its whole milliseconds, and the time of a pause too short for a word, like the
// fraction of a millisecond the box drops, still passes before the next character.
class CLineScript {
public:
    explicit CLineScript(const LineFormat& format) : m_format(format) {}

    [[nodiscard]] std::uint64_t CharacterNs() const { return m_format.CharacterNanoseconds(); }
    [[nodiscard]] bool Empty() const { return m_words.empty(); }

    void Pause(std::uint64_t ns);
    // One character of `byte` (cut to the line's data bits) with `bits` (direction, line levels, flags).
    void Character(std::uint8_t byte, CaptureWord bits);
    // The next word; false when the script has run out.
    bool Take(SimWord& word);

private:
    LineFormat m_format;
    std::deque<SimWord> m_words;
    std::uint64_t m_unreportedNs = 0; // pause time not yet part of a word
};
