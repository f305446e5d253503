/*
 * Tries each candidate rule on the same window of words and counts the frames that pass its
 * checks. A rule fits when nearly all its frames pass, and a guess is returned only if exactly one
 * rule fits.
 */
#include "decode/ProtocolGuess.h"

#include "decode/FrameProblem.h"
#include "decode/IFramer.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// What fails a rule's checks; a timeout or an unanswered response says nothing of the rule.
constexpr std::uint16_t kCheckProblems = kProblemLong | kProblemNoise | kProblemCut | kProblemShort |
                                         kProblemFormat | kProblemCrc | kProblemFunction;

constexpr std::array kCandidates = {FrameProtocol::ModbusRtu, FrameProtocol::ModbusAscii,
                                    FrameProtocol::Nmea};

// Nearly all: one failure in ten, and one at least (the capture may begin inside a frame).
bool NearlyAll(const ProtocolGuess& g) {
    // The division rounds down: 8 to 19 frames allow one failure, 20 to 29 allow two.
    return g.frames >= kGuessMinFrames && g.frames - g.passed <= std::max<std::uint64_t>(1, g.frames / 10);
}

} // namespace

std::optional<ProtocolGuess> GuessProtocol(const WordStore& words, std::uint64_t first,
                                           const LineTiming& line) {
    if (first >= words.size()) {
        return std::nullopt;
    }
    // Feed takes one contiguous span, so the window is copied once and shared by all candidates.
    const std::uint64_t end = std::min<std::uint64_t>(words.size(), first + kGuessWords);
    std::vector<CaptureWord> window;
    window.reserve(end - first);
    for (std::uint64_t i = first; i < end; ++i) {
        window.push_back(words[i]);
    }
    std::optional<ProtocolGuess> found;
    std::vector<ClosedFrame> closed;
    for (const FrameProtocol protocol : kCandidates) {
        FramingOptions options;
        options.protocol = protocol;
        options.timing = line;
        closed.clear();
        // A new framer for each rule, so no state carries over. A frame still open at the window's
        // end is not asked for and does not count as a failure.
        MakeFramer(options)->Feed(window, first, closed);
        ProtocolGuess guess{protocol, 0, 0};
        for (const ClosedFrame& c : closed) {
            if (guess.frames == kGuessFrames) {
                break;
            }
            ++guess.frames;
            guess.passed += (c.entry.Problems() & kCheckProblems) == 0 ? 1 : 0;
        }
        if (NearlyAll(guess)) {
            // A second rule that fits makes the guess ambiguous, so the first is given up too.
            if (found) {
                return std::nullopt;
            }
            found = guess;
        }
    }
    return found;
}
