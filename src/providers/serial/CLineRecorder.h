#pragma once

#include "capture/CaptureWord.h"
#include "providers/serial/CParmrkDecoder.h"

#include <cstdint>
#include <span>
#include <vector>

// Turns characters received from the line into capture words as the box makes them: a data word per
// character, and an idle-time word before a character that follows a pause of at least 1 ms on both
// lines, holding the pause to the nearest millisecond. Times are nanoseconds of a monotonic clock, given by
// the caller, so tests choose them.
//
// A port hands over characters after they have been received, often several at once: a chunk of n
// characters that arrives at time t occupied the line from t - n * (character time) at the latest, and
// the line was busy until the arrival of the chunk before. The pause is the gap between the two.
class CLineRecorder {
public:
    // The longest pause an idle-time word holds; longer ones are written as this.
    static constexpr std::uint32_t kMaxIdleMs = CW_IDLE_MASK;

    void SetCharacterNanoseconds(std::uint64_t nanoseconds) { m_characterNs = nanoseconds; }
    // Starts afresh: no idle-time word before the next character.
    void Restart() { m_seen = false; }

    // Appends the words of a chunk of characters received on one line at arrivalNs. lines are the five
    // line-state bits at that moment; markFlag (CW_P or CW_F) is set on marked characters.
    void Record(bool txd, std::uint64_t arrivalNs, std::span<const ReceivedByte> chunk, CaptureWord lines,
                CaptureWord markFlag, std::vector<CaptureWord>& words);

private:
    std::uint64_t m_characterNs = 0;
    bool m_seen = false;
    std::uint64_t m_busyUntil = 0;
};
