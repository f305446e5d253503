#pragma once

#include "decode/FrameBuilder.h"

#include <optional>
#include <vector>

// The frame of the rules that end a frame where the line tells them to (a pause, a terminator) or turns,
// and cut a longer one at a limit: the pieces after a cut are marked too long as well, until the line
// ends one.
struct LimitedFrame {
    FrameBuilder frame;
    bool overrun = false; // the bytes since the last end are past the limit

    // Adds data word `w`, raw index `i`; a change of direction ends the frame before it, a full span cuts it.
    void Add(CaptureWord w, std::uint64_t i, std::vector<ClosedFrame>& closed) {
        if (frame.open && OtherDirection(frame, w)) {
            End(closed);
        }
        if (frame.open && frame.SpanFull(i)) {
            Cut(closed);
        }
        if (!frame.open) {
            frame.Start(i, w, overrun ? kProblemLong : 0);
        } else {
            frame.Add(i, w);
        }
    }
    // The line ends the frame, if one is open: what follows starts afresh.
    void End(std::vector<ClosedFrame>& closed) {
        if (frame.open) {
            closed.push_back(frame.Entry());
            frame.open = false;
        }
        overrun = false;
    }
    // The open frame reached a limit.
    void Cut(std::vector<ClosedFrame>& closed) {
        closed.push_back(frame.Entry(kProblemLong));
        frame.open = false;
        overrun = true;
    }
    [[nodiscard]] std::optional<ClosedFrame> Open() const {
        if (!frame.open) {
            return std::nullopt;
        }
        return frame.Entry(kProblemOpen);
    }
};
