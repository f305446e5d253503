/*
 * Adds start, duration and response times to decoded frames. TicksOf carries one estimate forward
 * word by word, and Read keeps each frame's end in a ring for later responses.
 */
#include "decode/CFrameReader.h"

#include <algorithm>

CFrameReader::CFrameReader(CFrameDecoder& decoder, const WordStore& words)
    : m_decoder(decoder), m_words(words), m_estimator(decoder.Options().timing), m_recent(kRecent) {}

std::uint64_t CFrameReader::TicksOf(std::uint64_t index) {
    // A frame of one word asks for the same index twice; without this the second call would
    // restart the estimate.
    if (m_next != 0 && index == m_next - 1) {
        return m_lastTicks;
    }
    if (index < m_next) {
        m_estimator = CTimeEstimator(m_decoder.Options().timing);
        m_next = 0;
    }
    while (m_next <= index) {
        m_lastTicks = m_estimator.NextTicks(m_words[m_next]);
        ++m_next;
    }
    return m_lastTicks;
}

Frame CFrameReader::Read(std::uint64_t number) {
    Frame frame = m_decoder.At(number);
    // Frames not wholly within the words are returned without times from here.
    if (number >= m_decoder.FrameCount() || frame.last >= m_words.size()) {
        return frame;
    }
    const std::uint64_t character = std::uint64_t{m_decoder.Options().timing.bitsPerCharacter} * 1000;
    frame.startMicroseconds = m_estimator.Microseconds(TicksOf(frame.first));
    const std::uint64_t end = m_estimator.Microseconds(TicksOf(frame.last) + character);
    frame.durationMicroseconds = end - std::min(end, frame.startMicroseconds);
    m_recent[number % kRecent] = Recent{number, end};
    if (frame.replyTo) {
        // Slots are shared by numbers 1024 apart: frame 1029 has just overwritten frame 5's, so a
        // reply to 5 is timed through the decoder instead.
        const Recent& request = m_recent[*frame.replyTo % kRecent];
        const std::uint64_t requestEnd = request.number == *frame.replyTo ? request.endMicroseconds : [&] {
            const Frame r = m_decoder.WithTimes(m_words, *frame.replyTo);
            return r.startMicroseconds + r.durationMicroseconds;
        }();
        frame.responseMicroseconds = frame.startMicroseconds - std::min(frame.startMicroseconds, requestEnd);
    }
    return frame;
}
