/*
 * Walks the word store once by index and pairs each word with its line time; the store is held by
 * reference and must outlive the source.
 */
#include "boxsim/CReplaySource.h"

CReplaySource::CReplaySource(const WordStore& words, std::uint64_t characterNs)
    : m_words(words), m_characterNs(characterNs) {}

bool CReplaySource::Next(SimWord& word) {
    if (m_next >= m_words.size()) {
        return false;
    }
    const CaptureWord w = m_words[m_next++];
    std::uint64_t duration = 0;
    if (IsDataWord(w)) {
        duration = m_characterNs;
    } else if (IsIdleWord(w)) {
        duration = std::uint64_t{IdleMilliseconds(w)} * 1'000'000;
    }
    word = {w, duration};
    return true;
}
