#pragma once

#include "capture/WordStore.h"

#include <cstddef>

// Tells the system that the chunks a scan comes to are read from one end to the other, so that a capture
// that is not in the file cache is read ahead of the scan in large pieces, at the speed of reading the
// file, and its pages are not kept as if the window needed them again; at the end the chunks are read as
// usual again. Chunks held in memory are passed over.
class ScanReadAhead {
public:
    // A scan of `words` that goes to higher chunks, or to lower ones when `backward`.
    ScanReadAhead(const WordStore& words, bool backward) : m_words(words), m_backward(backward) {}
    // The chunks scanned are read as usual again.
    ~ScanReadAhead();
    ScanReadAhead(const ScanReadAhead&) = delete;
    ScanReadAhead& operator=(const ScanReadAhead&) = delete;

    // The scan is at chunk k now: the chunks come in order one after the other.
    void At(std::size_t k);

private:
    const WordStore& m_words;
    bool m_backward;
    bool m_started = false;
    std::size_t m_first = 0;
    std::size_t m_current = 0;
};
