#pragma once

#include "boxsim/CWordSource.h"
#include "capture/WordStore.h"

#include <cstddef>

// The words of a capture file, each at the pace it took on the line: a data word one character, an
// idle-time word its milliseconds, any other word no time. Ends after the last word.
class CReplaySource final : public CWordSource {
public:
    CReplaySource(const WordStore& words, std::uint64_t characterNs);

    bool Next(SimWord& word) override;

private:
    const WordStore& m_words;
    std::uint64_t m_characterNs;
    std::size_t m_next = 0;
};
