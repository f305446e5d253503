/*
 * Advises sequential reading chunk by chunk and takes it back for the whole scanned span on
 * destruction.
 */
#include "capture/ScanReadAhead.h"

ScanReadAhead::~ScanReadAhead() {
    if (m_started) {
        // A backward scan from chunk 9 to 4 resets 4 to 9.
        const std::size_t first = m_backward ? m_current : m_first;
        const std::size_t last = m_backward ? m_first : m_current;
        for (std::size_t k = first; k <= last; ++k) {
            m_words.Advise(k, WordStore::Access::Normal);
        }
    }
}

void ScanReadAhead::At(std::size_t k) {
    if (m_started && k == m_current) {
        return;
    }
    if (!m_started) {
        m_first = k;
        m_started = true;
    }
    m_current = k;
    m_words.Advise(k, WordStore::Access::Sequential);
}
